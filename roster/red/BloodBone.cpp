/*
 * Turns allies into strength, on entering battle and again for each teleport. A teleport can begin
 * in the far area while walking or in BBBaseAtk when nobody is close, and both ways lead through
 * StartTeleport. From there two things run side by side: animation events halt, move and restart
 * the body, while the BBSkill2 broadcast makes BBSkill2Atk hold back attacks and strike after 1.3
 * s. Death works by broadcast too: BBDead sets off the blast before the standard death begins.
 */
#include "roster/red/BloodBone.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "roster/summons/FactionPieces.h"
#include "units/AttributeManager.h"
#include "units/UnitEvents.h"
#include "units/UnitWorld.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- BloodBone ----

BloodBone::BloodBone() {
    loop.removeBuffsAtDeath = false;
    // With its timer off, skill1cd keeps the 1 that Init gives it, which is what IntoBattle tests
    // for.
    loop.advanceSkill1 = false;
    loop.advanceSkill3 = false;
    loop.energyPerSecond = 0;
    loop.overload = false;
}

void BloodBone::Init() {
    InitNumbers(AtkAndDefType::energy, AtkAndDefType::heavy);
    mttState = std::make_shared<BBMttState>();
    atkState = std::make_shared<BBAtkState>();
    deadState = std::make_shared<BBDeadState>();
    skill1cd = 1;
    // Skill 2 needs 6, so the first teleport is ready after 2 s on the timer and later ones after
    // the full 6.
    skill2cd = 4;
}

void BloodBone::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                        CharacterStateManager* atker) {
    // These are the standard steps written out, with hurtCount passed on unchanged to the text,
    // the record and the event. The health itself is taken in BBBaseGetHurt, which answers
    // BBGetHurt.
    SparklingWhite();
    ShowHurtText(hurtCount, atkerType);
    BattleDataRecord(hurtCount, atker);
    units::BroadcastHurt(events::EventType::BBGetHurt, this, hurtCount, atkerID);
    units::BroadcastPair(events::EventType::TroopGetHurt, this, atker);
}

void BloodBone::IntoBattle(CharacterStateManager& /*CSM*/) {
    BaseIntoBattle();
    // Skill 1: up to ten allies given for +30 shield and +5 attack each.
    if (attributeManager->skillBits[1] > 0 && skill1cd >= 1 && units::LivingCount(attributeManager->flag) >= 2) {
        PlayAnimation("sacrifice");
        // Ten attempts, not ten allies: a failed one is used up but does not end the loop. Three
        // successes give 90 shield and 15 attack.
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!SacrificeAlly(*this)) continue;
            curDef += 30;
            atk += 5;
        }
    }
}

bool BloodBone::TrySkill2Toward(const CharacterStateManager* toward) {
    // A true result means an ally is already gone, while skill2cd is still untouched. The caller
    // must go on to StartTeleport, or the ally is spent for nothing and the skill stays ready.
    if (attributeManager->skillBits[2] == 0 || skill2cd < 6 || IsTower(toward)) return false;
    return SacrificeAlly(*this);
}

void BloodBone::AfterTimers() {
    if (curHp < maxHp) curHp += 10 * engine::DeltaTime();
}

void BloodBone::TeleMove() {
    // In the attack state it goes to the first far enemy, the same choice BBBaseAtk makes;
    // otherwise to the walking target. With neither it stays put.
    const CharacterStateManager* dest = currentState == atkState ? units::First(farAtkList) : target.get();
    if (!dest) return;
    const float tx = dest->x();
    // Teleports stay on the ground line: a target's height is not a place to stand.
    engine::Vec2 p = transform().position();
    // Stops one unit short on the side it comes from: from 2 toward 10 it lands at 9, from 10
    // toward 2 at 3.
    p.x = tx >= p.x ? tx - 1 : tx + 1;
    transform().SetPosition(p);
    currentState = mttState;  // back to walking without entering the state again
}

void BloodBone::StopMove() {
    // StopMove and BeginMove must come in pairs. A second StopMove would save the 0 as the walking
    // speed, and BeginMove alone would restore whatever initSpeed last held, 0 at first.
    initSpeed = attributeManager->speed;
    attributeManager->speed = 0;
}

void BloodBone::BeginMove() { attributeManager->speed = initSpeed; }

void BloodBone::BindAnimationEvents(engine::Animator& anim) {
    CharacterStateManager::BindAnimationEvents(anim);
    engine::Ref<BloodBone> self(this);
    anim.On("TeleMove", [self] {
        if (self) self->TeleMove();
    });
    anim.On("StopMove", [self] {
        if (self) self->StopMove();
    });
    anim.On("BeginMove", [self] {
        if (self) self->BeginMove();
    });
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules BBRules() {
    units::TroopAtkState::Rules r{events::EventType::BBAtk};
    r.aim = units::TroopAtkState::Aim::CloseThenFar;
    r.setsAtkInteger = true;
    return r;
}

void StartTeleport(BloodBone& BB) {
    BB.PlayAnimation("teleMove");
    BB.skill2cd = 0;
    units::BroadcastUnit(events::EventType::BBSkill2, &BB);
}
}  // namespace

BBAtkState::BBAtkState() : TroopAtkState(BBRules()) {}

void BBDeadState::EnterState(CharacterStateManager& CSM) {
    // Announced first, so the blast is dealt before the standard death changes anything.
    units::BroadcastUnit(events::EventType::BBDead, &CSM);
    StandardDeadState::EnterState(CSM);
}

BBColider::BBColider() : TroopColider(units::TroopColider::Rules{}) {}

void BBColider::FarAtkColliderEnter(engine::TriggerArea& other) {
    CharacterStateManager* unit = UnitOf(other);
    // Listing happens in any state, but the teleport below is tried only while walking, and
    // against the current walking target, which need not be the unit that has just entered.
    if (OppositeSide(*unit) && !units::Contains(CSM->farAtkList, unit)) CSM->farAtkList.emplace_back(unit);
    if (!Walking()) return;
    if (auto* BB = dynamic_cast<BloodBone*>(CSM); BB && BB->TrySkill2Toward(BB->target.get())) StartTeleport(*BB);
    SwitchToAttackWhenWalking();
}

// ---- BBActionAPI ----

BBActionAPI::BBActionAPI() : TroopActionAPI(events::EventType::BBAtk, events::EventType::BBGetHurt) {}

void BBActionAPI::SubscribeMore() {
    events::EventCenter::AddListener<CharacterStateManager*>(events::EventType::BBSkill2, this, "BBSkill2Atk",
                                                             [this](CharacterStateManager* unit) {
                                                                 if (unit) BBSkill2Atk(*unit);
                                                             });
    events::EventCenter::AddListener<CharacterStateManager*>(events::EventType::BBDead, this, "BBDeadExplosion",
                                                             [this](CharacterStateManager* unit) {
                                                                 if (unit) BBDeadExplosion(*unit);
                                                             });
}

void BBActionAPI::BBBaseAtk(CharacterStateManager& BB) {
    units::DropDestroyed(BB.atkList);
    units::DropDestroyed(BB.farAtkList);
    auto strike = [this, &BB](CharacterStateManager& victim) {
        // Fixed when the attack starts, so a change of attack during the 0.3 s does not alter this
        // blow.
        const float amount = BB.atk;
        AfterWith(0.3f, BB, victim,
                  [amount](CharacterStateManager& bb, CharacterStateManager& v) { Hit(bb, v, amount); });
    };
    if (BB.atkList.empty()) {
        CharacterStateManager* far = units::First(BB.farAtkList);
        if (!far) return;
        if (auto* bb = dynamic_cast<BloodBone*>(&BB); bb && bb->TrySkill2Toward(far)) {
            StartTeleport(*bb);
            return;
        }
        strike(*far);
        BB.atkMode = 2;
        BB.PlayAnimation("atk2");
        return;
    }
    // No copy or null check is needed here: destroyed entries were dropped above, and strike only
    // schedules the hits.
    for (const units::UnitRef& victim : BB.atkList) strike(*victim);
    BB.atkMode = 1;
    BB.PlayAnimation("atk1");
}

void BBActionAPI::BBSkill2Atk(CharacterStateManager& BB) {
    // Put back when the strike lands. Since skill2cd restarts at 0 and needs 6, a second teleport
    // cannot begin within the 1.3 s and save the 10 as the normal interval.
    const float interval = BB.atkIntreval;
    BB.atkIntreval = 10;  // no attack while it teleports
    After(1.3f, BB, [interval](CharacterStateManager& bb) {
        // The list is read on landing, so the strike meets those around the arrival point. With
        // atk 20 each takes a blow of 30.
        units::DropDestroyed(bb.atkList);
        const units::UnitList victims = bb.atkList;
        for (const units::UnitRef& victim : victims)
            if (victim) Hit(bb, *victim, 1.5f * bb.atk);
        bb.atkIntreval = interval;
    });
}

void BBActionAPI::BBDeadExplosion(CharacterStateManager& BB) {
    if (BB.attributeManager->skillBits[3] <= 0) return;
    // Struck at once instead of after a delay, as the body is about to go. With atk 20 each close
    // enemy is dealt 200.
    units::DropDestroyed(BB.atkList);
    const units::UnitList victims = BB.atkList;
    for (const units::UnitRef& victim : victims)
        if (victim) Hit(BB, *victim, 10 * BB.atk);
}

void BBActionAPI::BBBaseGetHurt(CharacterStateManager& BB, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(BB, hurtCount);
}

}  // namespace roster
