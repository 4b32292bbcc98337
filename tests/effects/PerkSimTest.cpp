/*
 * Takes the simulator's perk options from command-line text to reported counts. Argument lists
 * become SimOptions, which are either checked for the exact error text or added to a HeadlessSetup
 * that PlayHeadlessBattle plays in a World built for that battle. The outcome's perk counts are
 * then read as an ordered list or through the JSON line. The fixture installs the effects hooks
 * before each test, and the tests that play a battle clear the event table when they end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "battle/HeadlessBattle.h"
#include "battle/SimReport.h"
#include "effects/PerkSim.h"
#include "tests/effects/PerkFixture.h"

namespace {

// The five fixed entries go in front, so the program name sits at index 0 as in argv and a case
// lists only the options it adds.
battle::SimOptions Parse(std::vector<const char*> args) {
    args.insert(args.begin(), {"lanebattle-sim", "--level", "003002009", "--roster", "001000001"});
    return battle::ParseSimOptions(static_cast<int>(args.size()), args.data());
}

// No exception gives "", so one string comparison covers both accepted and rejected input. Parse
// runs inside the try too, so its invalid_argument would come back the same way.
std::string CheckError(std::vector<const char*> args) {
    try {
        effects::CheckPerkOptions(Parse(std::move(args)));
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

class PerkSim : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        perktest::InstallEffectsHooks();
    }
};

}  // namespace

TEST_F(PerkSim, BadPerksAndHelpersAreNamed) {
    struct Case {
        std::vector<const char*> args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--perks", "005004007,005104001"}, ""},
        {{"--perks", "005004099,abc,0050040071"},
         "--perks: 'abc', '0050040071' not a perk identifier (nine digits, \"005...\"), unknown perk 005004099"},
        {{"--perks", "005004007,,005104001"}, "--perks: '005004007,,005104001' has an empty identifier"},
        {{"--helpers", "001000001:3,001009009:2"}, "--helpers: unknown troop 001009009"},
        {{"--helpers", "001000001:0,001000003,x:y"},
         "--helpers: '001000001:0', '001000003', 'x:y' not of the form TROOPID:COUNT with COUNT >= 1"},
        {{"--helpers", "001000001:1,001000002:1,001000003:1,001000004:1,001000005:1,001001001:1"},
         "--helpers: at most 5 slots, got 6"},
        {{"--credit", "-1"}, "--credit: '-1' must be from 0 to 10000000"},
        {{"--tower-hp", "0"}, "--tower-hp: '0' must be above 0"},
    };
    for (const Case& c : cases) {
        // These two ranges are enforced by Parse itself, before CheckPerkOptions could run. Here
        // c.error selects the branch and labels a failure.
        if (c.error.rfind("--credit", 0) == 0 || c.error.rfind("--tower-hp", 0) == 0) {
            EXPECT_THROW(Parse(c.args), std::invalid_argument) << c.error;
            continue;
        }
        EXPECT_EQ(CheckError(c.args), c.error);
    }
}

TEST_F(PerkSim, TheRunStateIsSetAndTheJsonLineCountsWhatEachPerkDid) {
    const battle::SimOptions options = Parse({"--perks", "005004015,005104009,005004001", "--helpers", "001000001:2",
                                              "--credit", "12", "--tower-hp", "300"});
    battle::HeadlessSetup setup;
    setup.level = options.level;
    setup.roster = options.roster;
    setup.timeLimit = 20;
    effects::AddPerksToSetup(options, options.perks, setup);
    engine::World w(1);
    const battle::BattleOutcome out = battle::PlayHeadlessBattle(w, setup);
    EXPECT_FLOAT_EQ(run::PlayerData::instance->credit, 62);
    // A perk that did nothing keeps its entry: 005004001 counts 0 below, yet the size is 3.
    ASSERT_EQ(out.perks.size(), 3u);
    const auto j = nlohmann::json::parse(battle::FormatOutcomeJson(out));
    EXPECT_EQ(j["perks"]["005004015"], 1);
    EXPECT_EQ(j["perks"]["005104009"], 1) << "the tower began below half";
    EXPECT_EQ(j["perks"]["005004001"], 0) << "two black helpers are not enough";
    // Without perks the line has no "perks".
    EXPECT_FALSE(nlohmann::json::parse(battle::FormatOutcomeJson(battle::BattleOutcome{})).contains("perks"));
    events::EventCenter::ClearEventTable();
}

// A perk listed twice is reported once, where it was first listed, in every battle the
// setup plays.
TEST_F(PerkSim, APerkListedTwiceIsReportedOnceInEveryBattle) {
    const battle::SimOptions options =
        Parse({"--perks", "005104009,005004015,005104009,005004001,005004015", "--tower-hp", "300"});
    battle::HeadlessSetup setup;
    setup.level = options.level;
    setup.roster = options.roster;
    setup.timeLimit = 5;
    effects::AddPerksToSetup(options, options.perks, setup);
    // AddPerksToSetup ran once, so the second round shows whether a played battle leaves the
    // setup's perks as they were.
    for (int battle = 0; battle < 2; ++battle) {
        SCOPED_TRACE(battle);
        engine::World w(1);
        const battle::BattleOutcome out = battle::PlayHeadlessBattle(w, setup);
        // A vector of pairs also pins the order, which lookups by key in the JSON would not. The
        // entries at positions 2 and 4 of the option repeat earlier ones and add neither a row nor
        // a count.
        const std::vector<std::pair<std::string, int>> expected = {
            {"005104009", 1}, {"005004015", 1}, {"005004001", 0}};
        EXPECT_EQ(out.perks, expected);
    }
    events::EventCenter::ClearEventTable();
}
