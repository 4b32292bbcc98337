#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/HeadlessBattle.h"
#include "tests/app/SweepFixture.h"

namespace {

// Whole battles as lanebattle-sim plays them: the bot deploys every troop as soon as
// it can. Every battle must be decided, by either tower, well within the limit: a
// timeout is a lane where troops stand still for good.
using SimSweep = gametest::SweepTest;

// One roster per colour, and two mixed ones with the three boss troops.
const std::vector<std::vector<std::string>> kRosters = {
    {"001000001", "001000002", "001000003", "001000004", "001000005", "001000000"},
    {"001001001", "001001002", "001001003", "001001004", "001001005", "001001000"},
    {"001002001", "001002002", "001002003", "001002004", "001002005", "001002000"},
    {"001000001", "001000003", "001001004", "001001001", "001002005", "001002002", "001000004", "001002004"},
    {"001000000", "001001000", "001002000", "001000002", "001001002", "001002003", "001000005", "001001005"},
};

// The story boss levels of the three colours with the cost a story battle starts
// with, and story and run levels, early and late, with the cost of a late run's
// perks, among them those where files of troops used to stand still for good.
struct Level {
    const char* id;
    float sceneCost;
};
const Level kLevels[] = {{"002000006", 0},   {"002001006", 0},   {"002002006", 0},   {"002001003", 300},
                         {"002002006", 300}, {"003001002", 300}, {"003002002", 300}, {"003003003", 300},
                         {"003002007", 300}, {"003003008", 300}, {"003001009", 300}, {"003003009", 0}};

constexpr double kTimeLimit = 600;

// The state of the lane when the time ran out, for the failure message.
std::string LastState(battle::HeadlessSetup setup) {
    std::string last;
    setup.traceEvery = setup.timeLimit - 1;
    setup.trace = [&last](const std::string& line) { last = line; };
    battle::RunHeadlessBattle(setup);
    return last;
}

}  // namespace

TEST_F(SimSweep, EveryTroopTypeFightsBattlesThatAreDecided) {
    std::set<std::string> types;
    for (const auto& roster : kRosters) types.insert(roster.begin(), roster.end());
    ASSERT_EQ(types.size(), 18u) << "the rosters hold all 18 troop types";
    for (const Level& level : kLevels)
        for (size_t r = 0; r < kRosters.size(); ++r) {
            battle::HeadlessSetup setup;
            setup.level = level.id;
            setup.roster = kRosters[r];
            setup.seed = 1 + r;
            setup.sceneCost = level.sceneCost;
            setup.timeLimit = kTimeLimit;
            const battle::BattleOutcome outcome = battle::RunHeadlessBattle(setup);
            const std::string what =
                setup.level + " with roster " + std::to_string(r) + " seed " + std::to_string(setup.seed);
            EXPECT_TRUE(outcome.result == "win" || outcome.result == "loss") << what << ": " << outcome.result << "\n"
                                                                             << LastState(setup);
            EXPECT_LT(outcome.gameSeconds, kTimeLimit) << what;
            EXPECT_GT(outcome.unitsDeployed, 0) << what;
        }
}
