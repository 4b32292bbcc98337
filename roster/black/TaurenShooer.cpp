/*
 * Sets up the unit's start values and states, and carries out its attack, its reaction to a hit
 * and its death blast. The two sides meet through events: the attack rules and GetHurt name the
 * same TSAtk and TSGetHurt that the handler's constructor passes on, while TSDeadState broadcasts
 * TSDead to the listener added in SubscribeMore. Targets, cooldown and shield all live on the unit
 * that the handler is given.
 */
#include "roster/black/TaurenShooer.h"

#include "units/AttributeManager.h"
#include "units/UnitEvents.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- TaurenShooer ----

TaurenShooer::TaurenShooer() {
    loop.shieldBarDivisor = 50;
    loop.removeBuffsAtDeath = false;
    // Skills 1 and 3 depend on their skill bit alone, so only skill 2 needs a running cooldown.
    loop.advanceSkill1 = false;
    loop.advanceSkill3 = false;
    loop.energyPerSecond = 0;
    loop.overload = false;
    loop.effectTips = false;
}

void TaurenShooer::Init() {
    InitNumbers(AtkAndDefType::energy, AtkAndDefType::heavy);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<TSAtkState>();
    deadState = std::make_shared<TSDeadState>();
    // Already at the threshold of 2, so the first hit can raise the shield.
    skill2cd = 2;
}

void TaurenShooer::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                           CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::TSGetHurt);
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules TSRules() {
    units::TroopAtkState::Rules r{events::EventType::TSAtk};
    r.aim = units::TroopAtkState::Aim::FarElseSelf;
    return r;
}
}  // namespace

TSAtkState::TSAtkState() : TroopAtkState(TSRules()) {}

void TSDeadState::EnterState(CharacterStateManager& CSM) {
    StandardDeadState::EnterState(CSM);
    units::BroadcastUnit(events::EventType::TSDead, &CSM);
}

TSColider::TSColider() : TroopColider(units::TroopColider::Rules{}) {}

// ---- TSActionAPI ----

TSActionAPI::TSActionAPI() : TroopActionAPI(events::EventType::TSAtk, events::EventType::TSGetHurt) {}

void TSActionAPI::SubscribeMore() {
    events::EventCenter::AddListener<CharacterStateManager*>(events::EventType::TSDead, this, "TSDeadExplosion",
                                                             [this](CharacterStateManager* unit) {
                                                                 if (unit) TSDeadExplosion(*unit);
                                                             });
}

void TSActionAPI::TSBaseAtk(CharacterStateManager& TS) {
    units::DropDestroyed(TS.atkList);
    units::DropDestroyed(TS.farAtkList);
    const auto& skills = TS.attributeManager->skillBits;
    if (skills[1] != 0) {
        if (CharacterStateManager* close = units::First(TS.atkList)) {
            Hit(TS, *close, 2.5f * TS.atk);
            TS.atkMode = 2;
            TS.PlayAnimation("atk2");
            return;
        }
    }
    // Reached without skill 1 or with nobody close; a close unit that is not in the far list is
    // then left alone.
    CharacterStateManager* far = units::First(TS.farAtkList);
    if (!far) return;
    Hit(TS, *far, TS.atk);
    TS.atkMode = 1;
    TS.PlayAnimation("atk1");
}

void TSActionAPI::TSBaseGetHurt(CharacterStateManager& TS, float hurtCount, const std::string& /*atkerID*/) {
    // The hit is dealt with first, so the 15 points count only against later ones.
    units::PlainGetHurt(TS, hurtCount);
    if (TS.attributeManager->skillBits[2] != 0 && TS.skill2cd >= 2) {
        TS.skill2cd = 0;
        TS.curDef += 15;
    }
}

void TSActionAPI::TSDeadExplosion(CharacterStateManager& TS) {
    if (TS.attributeManager->skillBits[3] == 0) return;
    units::DropDestroyed(TS.atkList);
    // A hit may change the close list or destroy a unit, hence the loop over a copy and the test
    // before each blow. With atk 20 each blow is 60.
    const units::UnitList victims = TS.atkList;
    for (const units::UnitRef& victim : victims)
        if (victim) Hit(TS, *victim, 3 * TS.atk);
}

}  // namespace roster
