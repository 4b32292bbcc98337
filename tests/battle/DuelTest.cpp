#include <gtest/gtest.h>

#include <cstdio>

#include "tests/battle/Lane.h"

using lanetest::Lane;
using units::CharacterStateManager;

namespace {

struct Duel {
    const char* name;
    const char* id;
    std::vector<int> skills;
    bool listedUntilDestroyed = false;  // StormTeam leaves the living list only with its body
};

// Runs until one side has no unit left standing, or the time is up.
float Fight(Lane& lane, const units::UnitRef& a, const units::UnitRef& b, float limit) {
    float t = 0;
    while (t < limit && a && b && !a->ifdead && !b->ifdead) {
        lane.world.Step();
        t += lane.dt();
    }
    return t;
}

}  // namespace

// Each black type with its skills learned against its own plain (skill-less) mirror:
// the skills decide the fight, and the loser dies and leaves the lane.
class BlackDuel : public ::testing::TestWithParam<Duel> {};

TEST_P(BlackDuel, SkilledUnitBeatsItsPlainMirrorAndTheLoserIsRemoved) {
    const Duel& d = GetParam();
    Lane lane;
    units::UnitRef skilled(&lane.Spawn(d.id, -300, false, d.skills));
    units::UnitRef plain(&lane.Spawn(d.id, 300, true));
    const float t = Fight(lane, skilled, plain, 90);
    ASSERT_LT(t, 90) << d.name << ": nobody died";
    ASSERT_TRUE(plain && plain->ifdead) << d.name << ": the plain unit should lose";
    EXPECT_FALSE(skilled->ifdead);
    std::printf("%s: %.1f s, winner hp %.0f of %.0f\n", d.name, t, skilled->curHp, skilled->maxHp);
    EXPECT_EQ(lane.battle->curEnemyCSM.empty(), !d.listedUntilDestroyed);
    EXPECT_EQ(lane.battle->enemyCount, 1);  // counted in; the manager's death listener is not in this lane
    lane.Seconds(2);                        // the dead animation ends with DestoryCharacterBody
    EXPECT_FALSE(plain) << d.name << ": the loser's body should be destroyed";
    EXPECT_TRUE(skilled);
    EXPECT_TRUE(lane.battle->curEnemyCSM.empty());
}

INSTANTIATE_TEST_SUITE_P(
    AllBlackTypes, BlackDuel,
    ::testing::Values(Duel{"DoubleBlade", "001000001", {1, 2, 3}}, Duel{"CageSweeper", "001000002", {2, 3}},
                      Duel{"FlashShooter", "001000003", {1, 2, 3}}, Duel{"TaurenShooer", "001000004", {1, 2}},
                      Duel{"SteamMaster", "001000005", {1, 2, 3}}, Duel{"StormTeam", "001000000", {1, 2, 3}, true}),
    [](const auto& info) { return std::string(info.param.name); });
