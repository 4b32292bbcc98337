/*
 * Runs the attack cycle that troop types share and gives their handlers the tools to deal and
 * apply damage. TroopAtkState times the attack and broadcasts the type's event. The TroopActionAPI
 * that subscribed in Start receives it and calls the type's BaseAtk, which can hit at once or
 * after a delay. A hurt event reaches BaseGetHurt in the same way, and the two functions at the
 * end take an amount off shield and hit points.
 */
#include "units/TroopPattern.h"

#include "engine/core/World.h"
#include "units/UnitEvents.h"
#include "units/UnitWorld.h"

namespace units {

// ---- TroopAtkState ----

void TroopAtkState::EnterState(CharacterStateManager& CSM) { CSM.SetAnimatorRunning(false); }

bool TroopAtkState::WalkingCondition(const CharacterStateManager& CSM) const {
    // A list the state does not use counts as empty, so a state using only the close list may walk
    // while farAtkList holds units.
    const bool closeEmpty = !rules_.usesClose || CSM.atkList.empty();
    const bool farEmpty = !rules_.usesFar || CSM.farAtkList.empty();
    return closeEmpty && farEmpty;
}

CharacterStateManager* TroopAtkState::AimOf(CharacterStateManager& CSM) const {
    switch (rules_.aim) {
        case Aim::FarThenClose:
            if (auto* far = First(CSM.farAtkList)) return far;
            return First(CSM.atkList);
        case Aim::Close:
            return First(CSM.atkList);
        case Aim::Far:
            return First(CSM.farAtkList);
        // This aim is never null, so the attack event is raised each time the timer runs out.
        case Aim::FarElseSelf:
            if (auto* far = First(CSM.farAtkList)) return far;
            return &CSM;
        case Aim::CloseThenFar:
            if (auto* close = First(CSM.atkList)) return close;
            return First(CSM.farAtkList);
    }
    return nullptr;
}

void TroopAtkState::OnUpdate(CharacterStateManager& CSM) {
    // Dropping comes before the walking test because empty() would still count the handles of
    // destroyed units.
    if (rules_.usesClose) CSM.DropDestroyedClose();
    if (rules_.usesFar) CSM.DropDestroyedFar();
    // There is no return here, so an attack that is due can still fire in the frame that switches
    // to walking.
    if (WalkingCondition(CSM)) CSM.TransitionState(CSM.mttState);
    // The check comes before the time is added. From 0, with an interval of 1 and frames of 0.5 s,
    // it sees 0, 0.5, 1 and 1.5, and fires on the fourth. If there is no aim and one is required,
    // the timer keeps growing and the attack fires on the first frame that has an aim.
    if (atkPassedTime > CSM.atkIntreval) {
        CharacterStateManager* aim = AimOf(CSM);
        if (aim || rules_.firesWithoutAim) {
            if (aim) CSM.FaceTowards(aim->x());
            BroadcastUnit(rules_.atkEvent, &CSM);
            if (rules_.setsAtkInteger) CSM.SetAnimatorAtk(CSM.atkMode);
            atkPassedTime = 0;
            // Changed only after the animator was given the current mode, so the new value applies
            // to the next attack.
            CSM.atkMode = rules_.atkModeAfterAtk;
        }
    } else {
        // Clears the integer while the timer runs, so the value set on an attack frame does not
        // linger.
        CSM.SetAnimatorAtk(0);
    }
    atkPassedTime += engine::DeltaTime();
}

// ---- TroopActionAPI ----

namespace {

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references to the caller's objects could dangle after the wait.
engine::Routine DelayedAct(float seconds, UnitRef atker, std::function<void(CharacterStateManager&)> act) {
    co_await engine::Wait(seconds);
    if (atker) act(*atker);
}

engine::Routine DelayedActWith(float seconds, UnitRef atker, UnitRef target,
                               std::function<void(CharacterStateManager&, CharacterStateManager&)> act) {
    co_await engine::Wait(seconds);
    // If either unit is gone after the wait, the whole action is dropped.
    if (atker && target) act(*atker, *target);
}

}  // namespace

// A type that overrides Start must call this one, or its BaseAtk and BaseGetHurt are not
// subscribed.
void TroopActionAPI::Start() {
    // The bus stops calling a handler once it is destroyed.
    events::EventCenter::AddListener<CharacterStateManager*>(atkEvent_, this, "BaseAtk",
                                                             [this](CharacterStateManager* unit) {
                                                                 if (unit) BaseAtk(*unit);
                                                             });
    events::EventCenter::AddListener<CharacterStateManager*, float, std::string>(
        hurtEvent_, this, "BaseGetHurt", [this](CharacterStateManager* unit, float hurtCount, std::string atkerID) {
            if (unit) BaseGetHurt(*unit, hurtCount, atkerID);
        });
    SubscribeMore();
}

void TroopActionAPI::HitOnly(CharacterStateManager& atker, CharacterStateManager& victim, float amount) {
    victim.GetHurt(amount, atker.GetID(), atker.atkType, &atker);
}

void TroopActionAPI::AnnounceAtk(CharacterStateManager& atker, CharacterStateManager& victim) {
    BroadcastPair(events::EventType::TroopAtk, &atker, &victim);
}

void TroopActionAPI::Hit(CharacterStateManager& atker, CharacterStateManager& victim, float amount) {
    // The damage is applied before TroopAtk is raised, so its listeners run after the victim's
    // GetHurt.
    HitOnly(atker, victim, amount);
    AnnounceAtk(atker, victim);
}

void TroopActionAPI::After(float seconds, CharacterStateManager& atker,
                           std::function<void(CharacterStateManager&)> act) {
    StartRoutine(DelayedAct(seconds, UnitRef(&atker), std::move(act)));
}

void TroopActionAPI::AfterWith(float seconds, CharacterStateManager& atker, CharacterStateManager& target,
                               std::function<void(CharacterStateManager&, CharacterStateManager&)> act) {
    StartRoutine(DelayedActWith(seconds, UnitRef(&atker), UnitRef(&target), std::move(act)));
}

// ---- damage application ----

void PlainGetHurt(CharacterStateManager& CSM, float hurtCount) {
    // With a shield of 10, a hit of 4 leaves 6 and hp untouched. A hit of 15 clears the shield and
    // takes 5 from hp. A hit of exactly 10 goes to the second branch, which clears the shield and
    // takes 0.
    if (CSM.curDef > 0 && hurtCount < CSM.curDef) {
        CSM.curDef -= hurtCount;
    } else if (CSM.curDef > 0) {
        CSM.curHp -= hurtCount - CSM.curDef;  // not floored: a broken shield may leave hp below 0
        CSM.curDef = 0;
    } else {
        CSM.curHp -= hurtCount;
        if (CSM.curHp < 0) CSM.curHp = 0;
    }
}

void EnergyChargingGetHurt(CharacterStateManager& CSM, float hurtCount) {
    // With a shield of 10, a hit of 4 gives 0.8 energy, and a hit of 15 gives 2, since only the
    // absorbed 10 points count.
    if (CSM.curDef > 0 && hurtCount < CSM.curDef)
        CSM.energy += hurtCount / 5;
    else if (CSM.curDef > 0)
        CSM.energy += CSM.curDef / 5;
    // This must come last: it lowers curDef, which the energy sums above read.
    PlainGetHurt(CSM, hurtCount);
}

}  // namespace units
