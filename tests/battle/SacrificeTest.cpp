#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "tests/battle/BattleLane.h"
#include "units/AttributeManager.h"
#include "units/UnitList.h"

using battletest::BattleLane;
using units::UnitRef;

// ---- sacrifice ----

// A sacrificed DeathGod stays listed while its body goes (its dead state keeps it
// there), for 0.8 s, with ifdead never set: it must not be offered up again.
TEST(Sacrifice, AUnitInItsDeadStateIsNeverAVictimAgain) {
    BattleLane lane;
    auto& dg = lane.Spawn("001002000", -400, false);
    lane.world.Step();
    ASSERT_TRUE(lane.battle->SelectOneForSacrifice("", nullptr));
    ASSERT_EQ(dg.currentState, dg.deadState);
    ASSERT_TRUE(units::Contains(lane.battle->curPlayerCSM, &dg)) << "still listed while its body goes";
    for (int call = 2; call <= 5; ++call)
        EXPECT_FALSE(lane.battle->SelectOneForSacrifice("", nullptr)) << "call " << call;
    EXPECT_FLOAT_EQ(lane.battle->sacrificeCount, 1);
}

// A BloodBone entering beside a DeathGod tries ten times: one ally, one reward.
TEST(Sacrifice, ABloodBoneEnteringBesideADeathGodGainsForOneSacrificeOnly) {
    BattleLane second;
    auto& god = second.Spawn("001002000", -400, false);
    auto& bb = second.Spawn("001002003", -300, false, {1}, false);
    second.world.Step();
    bb.IntoBattle(bb);
    EXPECT_EQ(god.currentState, god.deadState);
    EXPECT_FLOAT_EQ(bb.curDef, bb.attributeManager->def + 30);
    EXPECT_FLOAT_EQ(bb.atk, bb.attributeManager->atk + 5);
    EXPECT_FLOAT_EQ(second.battle->sacrificeCount, 1);
}

// A sacrificed DarkImmortal is given up whole: its dead animation does not revive it
// through another ally, whom the sacrifice's removal would waste.
TEST(Sacrifice, ASacrificedDarkImmortalDoesNotReviveAndSpendsNoOtherAlly) {
    BattleLane lane;
    UnitRef di(&lane.Spawn("001002002", -500, false, {2}));
    UnitRef ally(&lane.Spawn("001000001", -400, false));
    lane.world.Step();
    ASSERT_TRUE(lane.battle->SelectOneForSacrifice("", nullptr));
    ASSERT_TRUE(di && di->currentState == di->deadState);
    lane.Seconds(1);
    EXPECT_FALSE(di) << "removed by the sacrifice";
    ASSERT_TRUE(ally);
    EXPECT_NE(ally->currentState, ally->deadState) << "the ally was spent on a revive that could not last";
    EXPECT_FLOAT_EQ(lane.battle->sacrificeCount, 1);
}

// The same for the AdvancedMechMage: its revive does not take it out of the dead state
// the sacrifice put it in, the moment before the sacrifice removes it.
TEST(Sacrifice, ASacrificedAdvancedMechMageDoesNotRevive) {
    BattleLane lane;
    UnitRef amm(&lane.Spawn("001001001", -500, false, {3}));
    lane.world.Step();
    ASSERT_TRUE(lane.battle->SelectOneForSacrifice("", nullptr));
    lane.Seconds(0.75f);  // past JudgeIfDead in its dead animation, before the removal
    ASSERT_TRUE(amm);
    EXPECT_EQ(amm->currentState, amm->deadState);
    EXPECT_EQ(amm->lifecount, 1) << "its one revive is not spent on a sacrifice";
    lane.Seconds(0.2f);
    EXPECT_FALSE(amm);
}
