/*
 * Spawns a unit, switches its root off and checks that half a second of play gives it no state,
 * then that one step after activation starts it up.
 */
#include <gtest/gtest.h>

#include "tests/units/Lane.h"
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
