#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/HeadlessBattle.h"
#include "tests/app/SweepFixture.h"

namespace {

// Whole headless battles played by the simulator's bot, with rosters that between
// them hold every troop type, on story and run levels of the three colours. Every
// battle must be decided: a timeout means units standing still for good.
using RosterSweep = gametest::SweepTest;

const std::vector<std::vector<std::string>> kRosters = {
    {"001001001", "001001002", "001001003", "001001004", "001001005", "001001000", "001000001", "001000002"},
    {"001002001", "001002002", "001002003", "001002004", "001002005", "001002000", "001000003", "001000004"},
    {"001000000", "001000001", "001000002", "001000003", "001000004", "001000005", "001001005", "001002003"},
    {"001001003", "001002004", "001002005", "001001005", "001002001", "001002002", "001001001", "001000005"},
};

}  // namespace

TEST_F(RosterSweep, EveryTroopTypeFightsBattlesThatEnd) {
    std::set<std::string> types;
    for (const auto& roster : kRosters) types.insert(roster.begin(), roster.end());
    EXPECT_EQ(types.size(), 18u) << "the rosters hold all 18 troop types";
    for (const char* level : {"002000006", "002001006", "002002006", "003003009"})
        for (const auto& roster : kRosters) {
            battle::HeadlessSetup setup;
            setup.level = level;
            setup.roster = roster;
            setup.seed = 11;
            setup.timeLimit = 900;
            const battle::BattleOutcome outcome = battle::RunHeadlessBattle(setup);
            EXPECT_NE(outcome.result, "timeout") << level << " with " << roster.front() << "...";
            EXPECT_GT(outcome.unitsDeployed, 0) << level;
        }
}
