/*
 * Checks two rules of a unit's state handling on a small test lane: a unit whose root object is
 * inactive neither starts up nor gets a state, and a state object stays alive until the update
 * that replaces it has returned. The second check puts in a state that records being destroyed in
 * the middle of its own update.
 */
#include <gtest/gtest.h>

#include "tests/battle/Lane.h"
#include "units/BaseState.h"

using lanetest::Lane;
using units::CharacterStateManager;

TEST(UnitStartUp, WaitingOffTheFieldHasNoStateUntilItsRootIsActive) {
    Lane lane;
    auto& db = lane.Spawn("001000001", -300, false, {}, false);
    db.unitRoot().SetActive(false);
    lane.Seconds(0.5f);
    EXPECT_FALSE(db.startedUp());
    EXPECT_EQ(db.currentState, nullptr);
    db.unitRoot().SetActive(true);
    lane.world.Step();
    ASSERT_TRUE(db.startedUp());
    EXPECT_EQ(db.currentState, db.mttState);
    EXPECT_FLOAT_EQ(db.maxHp, 130);
    EXPECT_EQ(db.colors.back(), "black");
}

namespace {

// A state none of the unit's slots holds: on its first frame it sends the unit on to
// walking, and notes whether it was freed while it still ran.
class PassingState : public units::BaseState {
public:
    // The flag belongs to the test and is held by reference, so it can still be read after the
    // state is gone.
    explicit PassingState(bool& freedWhileRunning) : freedWhileRunning_(freedWhileRunning) {}
    ~PassingState() override {
        if (running_) freedWhileRunning_ = true;
    }
    void EnterState(CharacterStateManager&) override {}
    void OnUpdate(CharacterStateManager& CSM) override {
        running_ = true;
        // This replaces currentState, the owner of this object. If the object were freed at once,
        // the next line would write to destroyed memory.
        CSM.TransitionState(CSM.mttState);
        running_ = false;
    }

private:
    bool& freedWhileRunning_;
    bool running_ = false;
};

}  // namespace

TEST(UnitLoop, AStateOutsideTheSlotsOutlivesTheTransitionItMakes) {
    Lane lane;
    auto& db = lane.Spawn("001000001", -300, false);
    lane.world.Step();
    bool freedWhileRunning = false;
    db.currentState = std::make_shared<PassingState>(freedWhileRunning);
    // A weak_ptr does not keep the state alive, so it can show at the end that nothing else still
    // holds it.
    std::weak_ptr<units::BaseState> passing = db.currentState;
    lane.world.Step();
    EXPECT_EQ(db.currentState, db.mttState);
    EXPECT_FALSE(freedWhileRunning);
    EXPECT_TRUE(passing.expired()) << "freed once its frame is over";
}
