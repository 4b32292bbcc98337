/*
 * Lets a fighter outlive its death once, at the price of an ally. The dead animation calls
 * JudgeIfDead, which returns it to the attack state with isDying set; GetHurt then turns hits away
 * while AfterTimers counts deadTime down and finally gives the life back. Allies also pay for the
 * volley in DIBaseAtk. DIAtkBuff runs apart from this, adding attack on entering battle and
 * draining its own share frame by frame.
 */
#include "roster/red/DarkImmortal.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "units/AttributeManager.h"
#include "units/EffectPlayers.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- DarkImmortal ----

DarkImmortal::DarkImmortal() : buff(std::make_shared<DIAtkBuff>()) {
    loop.removeBuffsAtDeath = false;
    // Skills 2 and 3 use no cooldown: lifecount limits the revive, and the bonus is given on
    // entering battle.
    loop.advanceSkill2 = false;
    loop.advanceSkill3 = false;
    loop.energyPerSecond = 0;
    loop.overload = false;
}

void DarkImmortal::Init() {
    InitNumbers(AtkAndDefType::heavy, AtkAndDefType::light);
    lifecount = 1;
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<DIAtkState>();
    deadState = std::make_shared<DIDeadState>();
    // The volley needs more than 2, so the first comes after just over 1 s on the timer and later
    // ones after just over 2.
    skill1cd = 1;
}

void DarkImmortal::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                           CharacterStateManager* atker) {
    // The revived body has 1 health, so without this early return the next hit could end the
    // borrowed life.
    if (isDying) {
        SparklingWhite();
        return;
    }
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::DIGetHurt);
}

void DarkImmortal::IntoBattle(CharacterStateManager& /*CSM*/) {
    BaseIntoBattle();
    // The HeldBy test keeps a repeated entry from adding a second 10 attack.
    if (attributeManager->skillBits[3] > 0 && !buff->HeldBy(*this)) buff->OnAdd(*this, 1);
}

void DarkImmortal::AfterTimers() {
    if (!isDying) return;
    if (deadTime >= 0) {
        deadTime -= engine::DeltaTime();
        return;
    }
    // The borrowed life is over: the next frame's death check takes it for good.
    curHp = 0;
    // Clearing ifdead lets the coming death be noticed as a new one. It cannot be revived again,
    // because lifecount is already 0.
    ifdead = false;
    isDying = false;
}

void DarkImmortal::JudgeIfDead() {
    // Only a death is lived through: a sacrificed unit (in its dead state without
    // ifdead) was given up whole, and its removal follows whatever it does.
    if (!ifdead || attributeManager->skillBits[2] == 0 || lifecount <= 0) return;
    // Paid last, so no ally is lost when the revive is not allowed. If none can be given,
    // lifecount stays as it was and the death runs on.
    if (!SacrificeAlly(*this)) return;
    curHp = 1;
    lifecount = 0;
    isDying = true;
    PlayAnimation("idle");  // leaves the dead animation before it removes the body
    TransitionState(atkState);
}

void DarkImmortal::BindAnimationEvents(engine::Animator& anim) {
    CharacterStateManager::BindAnimationEvents(anim);
    engine::Ref<DarkImmortal> self(this);
    anim.On("JudgeIfDead", [self] {
        if (self) self->JudgeIfDead();
    });
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules DIRules() {
    units::TroopAtkState::Rules r{events::EventType::DIAtk};
    r.usesFar = false;
    r.aim = units::TroopAtkState::Aim::Close;
    r.setsAtkInteger = true;
    r.startTime = 1;
    return r;
}
units::TroopColider::Rules DIColiderRules() {
    units::TroopColider::Rules r;
    r.ignoreUAVInSight = true;
    r.farSwitches = false;
    return r;
}
}  // namespace

DIAtkState::DIAtkState() : TroopAtkState(DIRules()) {}

DIColider::DIColider() : TroopColider(DIColiderRules()) {}

// ---- DIActionAPI ----

DIActionAPI::DIActionAPI() : TroopActionAPI(events::EventType::DIAtk, events::EventType::DIGetHurt) {}

void DIActionAPI::DIBaseAtk(CharacterStateManager& DI) {
    units::DropDestroyed(DI.atkList);
    units::DropDestroyed(DI.farAtkList);
    const auto& skills = DI.attributeManager->skillBits;
    // Skill 1: a blood volley of a fixed 150 at every far enemy, for one ally.
    if (skills[1] != 0 && !DI.farAtkList.empty() && DI.skill1cd > 2 && SacrificeAlly(DI)) {
        // SacrificeAlly stands last in the condition above, so an ally is spent only when the
        // skill is learned, ready and has a far enemy to strike.
        DI.skill1cd = 0;
        const units::UnitList victims = DI.farAtkList;
        for (const units::UnitRef& victim : victims) {
            if (!victim) continue;
            // The 150 does not depend on the attack value, so neither the fading bonus nor another
            // buff changes it.
            AfterWith(0.3f, DI, *victim,
                      [](CharacterStateManager& di, CharacterStateManager& v) { HitOnly(di, v, 150); });
            AnnounceAtk(DI, *victim);
        }
        DI.atkMode = 2;
        DI.PlayAnimation("atk2");
        if (DI.atkFX) {
            DI.atkFX->transform().SetPosition(DI.transform().position());
            DI.atkFX->PlayFx();
        }
        return;
    }
    CharacterStateManager* victim = units::First(DI.atkList);
    if (!victim) return;
    Hit(DI, *victim, DI.atk);
    DI.atkMode = 1;
    DI.PlayAnimation("atk1");
}

void DIActionAPI::DIBaseGetHurt(CharacterStateManager& DI, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(DI, hurtCount);
}

// ---- DIAtkBuff ----

void DIAtkBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    lastTime = 5;
    atkLeft = 10;
    CSM.atk += 10;
    AppendSelf(CSM);
}

void DIAtkBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    if (lastTime < 0) {
        OnRemove(CSM, 1);
        return;
    }
    const float dt = engine::DeltaTime();
    lastTime -= dt;
    // The drain is measured from the attack itself. A last frame may overshoot: after 5.02 s about
    // 10.04 is gone and atkLeft is about -0.04, which OnRemove then gives back.
    const float before = CSM.atk;
    CSM.atk -= 2 * dt;
    atkLeft -= before - CSM.atk;
}

void DIAtkBuff::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) {
    // Works at any moment: from a base of 20, after 2 s the attack is 26 and atkLeft 6, so removal
    // returns it to 20.
    CSM.atk = static_cast<float>(CSM.atk - atkLeft);
    atkLeft = 0;
    RemoveFrom(CSM);
}

}  // namespace roster
