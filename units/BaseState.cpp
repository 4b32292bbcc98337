#include "units/BaseState.h"

#include <algorithm>

#include "engine/physics/Rigidbody2D.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"
#include "units/UnitEvents.h"
#include "units/UnitWorld.h"

namespace units {

// ---- MTTState ----

void MTTState::EnterState(CharacterStateManager& /*CSM*/) {}

void MTTState::OnUpdate(CharacterStateManager& CSM) {
    CSM.DropDestroyedTargets();
    if (CSM.targetList.empty()) {
        CSM.SetAnimatorRunning(false);
        return;
    }
    CSM.SetAnimatorRunning(true);
    if (!CSM.target) CSM.target = CSM.targetList.front();
    CSM.transform().SetRotationY(CSM.target->x() > CSM.x() ? 0.0f : 180.0f);
}

// ---- BaseMTTState ----

namespace {

// The test of HoldsUp, written once for HeldUp's walk over the front check, which
// runs for every walking unit on every frame and has it inlined.
inline bool HoldsUpWalker(const CharacterStateManager& walker, float walkerX, const CharacterStateManager& other,
                          bool right) {
    // A front check reaches a little into the unit's own width, so a broad unit just
    // behind a narrow one shows up in the narrow one's check too. Counting it would
    // hold both for good, each waiting for the other.
    const float otherX = other.x();
    const bool ahead = right ? otherX > walkerX : otherX < walkerX;
    if (!ahead) return false;
    if (other.sideFlag() != walker.flag) return true;  // a foe in the way
    // Troops march in file and wait behind a friend who holds the front line. A
    // friend who stopped to shoot at range, to tend friends, or to die is passed: the
    // whole file would otherwise stand behind an archer in a duel it never wins.
    if (!other.currentState) return false;
    if (other.currentState == other.atkState)
        return !other.ShootsOnlyAtRange() &&
               std::any_of(other.atkList.begin(), other.atkList.end(),
                           [&other](const UnitRef& u) { return u && u->sideFlag() != other.flag; });
    // A friend who never walks (the tower, a charge tower, a spike on the ground)
    // never moves out of the way: waiting behind it is waiting for ever.
    return other.currentState == other.mttState && other.attributeManager->speed > 0;
}

}  // namespace

bool BaseMTTState::HoldsUp(const CharacterStateManager& walker, float walkerX, const CharacterStateManager& other,
                           bool right) {
    return HoldsUpWalker(walker, walkerX, other, right);
}

bool BaseMTTState::HeldUp(const CharacterStateManager& CSM, float walkerX, bool right) {
    for (const UnitRef& ref : CSM.frontCSMList)
        if (const CharacterStateManager* other = ref.get(); other && HoldsUpWalker(CSM, walkerX, *other, right))
            return true;
    return false;
}

void BaseMTTState::EnterState(CharacterStateManager& CSM) {
    speed = CSM.attributeManager->speed;
    justEntered_ = true;
}

void BaseMTTState::OnUpdate(CharacterStateManager& CSM) {
    // Back to walking with enemies still listed (revived, or put back by a skill):
    // they make no new enter report, so the unit looks at them itself, once.
    if (justEntered_) {
        justEntered_ = false;
        if ((!CSM.atkList.empty() || !CSM.farAtkList.empty()) && CSM.ListedTargetsCallForAttack()) {
            CSM.TransitionState(CSM.atkState);
            return;
        }
    }
    CSM.DropDestroyedTargets();
    if (CSM.targetList.empty()) {
        CSM.SetAnimatorRunning(false);  // the body keeps its velocity
        return;
    }
    if (!CSM.target) CSM.target = CSM.targetList.front();
    const float sx = CSM.transform().localScale().x;
    const float px = CSM.x();
    const float tx = CSM.target->x();
    // At equal x a unit of positive scale goes left, one of negative scale right.
    const bool ahead = sx > 0 ? tx > px : tx < px;  // the target lies the way the unit faces unturned
    const bool right = sx > 0 ? ahead : !ahead;
    // The unit turns toward its target also while something blocks it: its front
    // check turns with it, so a friend behind it (its own tower, where it was made)
    // never holds it. Turned so, it faces right exactly when it walks right (unturned,
    // a unit of positive scale faces right; turned half round, left).
    CSM.transform().SetRotationY(ahead ? 0.0f : 180.0f);
    // A unit destroyed in front no longer blocks: nothing reports its leaving.
    CSM.DropDestroyedInFront();
    engine::Rigidbody2D* body = CSM.rigidbody();
    if (HeldUp(CSM, px, right)) {
        CSM.SetAnimatorRunning(false);
        if (body) body->velocity = {0, 0};
        return;
    }
    CSM.SetAnimatorRunning(true);
    if (body) body->velocity = {right ? speed : -speed, 0};
}

// ---- dead states ----

void DeadState::EnterState(CharacterStateManager& CSM) {
    CSM.SetAnimatorBool("isdead", true);
    BroadcastUnit(events::EventType::PlayerTroopDead, &CSM);
}

void StandardDeadState::EnterState(CharacterStateManager& CSM) {
    if (!InBattle()) return;
    if (CSM.flag.empty()) {
        BroadcastUnit(events::EventType::PlayerTroopDead, &CSM);
        if (LeavesLivingList()) LeaveLivingList(CSM, CSM.flag);
    } else if (CSM.flag == "enemy") {
        BroadcastUnit(events::EventType::EnemyTroopDead, &CSM);
        if (LeavesLivingList()) LeaveLivingList(CSM, CSM.flag);
    }
}

}  // namespace units
