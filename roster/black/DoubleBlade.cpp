/*
 * Runs a close fighter with a leap, a double blow and a plain blow, tried in that order. The
 * colider and WalkingCondition decide when far enemies matter, and DBBaseAtk picks the move from
 * the learned skills, the cooldowns on the unit and the two enemy lists. The leap is spread over
 * time: an animation event calls DashMove for the step, and a delayed callback lands the blow.
 * DBBuff shortens the attack interval on entering battle and gives the same amount back when its
 * time is up.
 */
#include "roster/black/DoubleBlade.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "units/AttributeManager.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- DoubleBlade ----

DoubleBlade::DoubleBlade() : dbBuff(std::make_shared<DBBuff>()) {
    loop.shieldBarDivisor = 50;
    loop.removeBuffsAtDeath = false;
    loop.advanceSkill3 = false;
    loop.energyPerSecond = 0;
    loop.overload = false;
}

void DoubleBlade::Init() {
    InitNumbers(AtkAndDefType::light, AtkAndDefType::light);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<DBAtkState>();
    deadState = std::make_shared<DBDeadState>();
    skill1cd = 2;
    skill2cd = 3;
}

void DoubleBlade::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                          CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::DBGetHurt);
}

void DoubleBlade::IntoBattle(CharacterStateManager& /*CSM*/) {
    BaseIntoBattle();
    if (attributeManager->skillBits[3] != 0 && !dbBuff->HeldBy(*this)) {
        // OnAdd changes the interval but doesn't put the buff in the unit's list. AppendBuff is
        // needed as well, or the timer would not run and the interval would stay short.
        dbBuff->OnAdd(*this, 1);
        units::AppendBuff(*this, dbBuff);
    }
}

void DoubleBlade::DashMove() {
    units::DropDestroyed(farAtkList);
    const CharacterStateManager* aim = units::First(farAtkList);
    if (!aim) return;
    engine::Vec2 p = transform().position();
    // The step has a fixed length whatever the distance: from x = 0 with the enemy at 3 it ends at
    // 1.62. An enemy at the same x counts as being to the right.
    p.x += aim->x() - p.x >= 0 ? 1.62f : -1.62f;
    transform().SetPosition(p);
}

void DoubleBlade::BindAnimationEvents(engine::Animator& anim) {
    CharacterStateManager::BindAnimationEvents(anim);
    engine::Ref<DoubleBlade> self(this);
    anim.On("DashMove", [self] {
        if (self) self->DashMove();
    });
}

// ---- DBAtkState ----

namespace {
units::TroopAtkState::Rules DBRules() {
    units::TroopAtkState::Rules r{events::EventType::DBAtk};
    r.aim = units::TroopAtkState::Aim::FarThenClose;
    r.startTime = 1;
    return r;
}
}  // namespace

DBAtkState::DBAtkState() : TroopAtkState(DBRules()) {}

// The cooldown isn't looked at: with the leap learned, a far enemy alone stops the walk, and
// DBBaseAtk sends the unit back to mttState if the leap isn't ready.
bool DBAtkState::WalkingCondition(const CharacterStateManager& CSM) const {
    if (CSM.atkList.empty() && CSM.farAtkList.empty()) return true;
    return !CSM.farAtkList.empty() && CSM.atkList.empty() && CSM.attributeManager->skillBits[2] == 0;
}

// ---- DBColider ----

namespace {
units::TroopColider::Rules DBColiderRules() {
    units::TroopColider::Rules r;
    r.ignoreUAVInSight = true;
    return r;
}
}  // namespace

DBColider::DBColider() : TroopColider(DBColiderRules()) {}

void DBColider::Awake() {
    // The base runs first because CSM is read right after it; DB is null if the owner is of
    // another type.
    TroopColider::Awake();
    DB = dynamic_cast<DoubleBlade*>(CSM);
}

bool DBColider::FarEnterSwitches() const { return CSM->skill2cd >= 3 && CSM->attributeManager->skillBits[2] > 0; }

// ---- DBActionAPI ----

DBActionAPI::DBActionAPI() : TroopActionAPI(events::EventType::DBAtk, events::EventType::DBGetHurt) {}

void DBActionAPI::DBBaseAtk(CharacterStateManager& DB) {
    units::DropDestroyed(DB.atkList);
    units::DropDestroyed(DB.farAtkList);
    const auto& skills = DB.attributeManager->skillBits;
    const float x = DB.x();
    // Skill 2: the leap, then one heavy blow at whoever is closest half a second later.
    if (skills[2] != 0 && !DB.farAtkList.empty() && DB.skill2cd >= 2 && x >= -6.2f && x <= 6.2f) {
        DB.atkMode = 3;
        DB.PlayAnimation("atk3");
        DB.skill2cd = 0;
        // Targets are looked up afresh, since the lists may have changed in the half second. The
        // attack value is read then too: at 20 the blow is 50.
        After(0.5f, DB, [](CharacterStateManager& db) {
            units::DropDestroyed(db.atkList);
            units::DropDestroyed(db.farAtkList);
            CharacterStateManager* victim = units::First(db.atkList);
            if (!victim) victim = units::First(db.farAtkList);
            if (victim) Hit(db, *victim, 2.5f * db.atk);
        });
        return;
    }
    // Skill 1: two blows at the first close enemy.
    if (skills[1] != 0 && DB.skill1cd >= 2 && !DB.atkList.empty()) {
        DB.PlayAnimation("atk2");
        // The target is read again for each blow, so the second is left out if the first empties
        // the list.
        for (int blow = 0; blow < 2; ++blow)
            if (CharacterStateManager* victim = units::First(DB.atkList)) Hit(DB, *victim, DB.atk);
        DB.atkMode = 2;
        DB.skill1cd = 0;
        return;
    }
    CharacterStateManager* victim = units::First(DB.atkList);
    if (!victim) {
        DB.TransitionState(DB.mttState);
        return;
    }
    DB.PlayAnimation("atk1");
    Hit(DB, *victim, DB.atk);
    DB.atkMode = 1;
}

void DBActionAPI::DBBaseGetHurt(CharacterStateManager& DB, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(DB, hurtCount);
}

// ---- DBBuff ----

void DBBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    lastTime = 5;
    CSM.atkIntreval -= 0.5f;
}

void DBBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    lastTime -= engine::DeltaTime();
    if (lastTime <= 0) OnRemove(CSM, 1);
}

void DBBuff::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) {
    RemoveFrom(CSM);
    // A relative change, so other changes made to the interval in the meantime survive.
    CSM.atkIntreval += 0.5f;
}

}  // namespace roster
