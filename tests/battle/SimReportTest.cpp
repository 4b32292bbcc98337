/*
 * Checks how the battle simulator prints one outcome, as a line of text or of JSON, and how it
 * turns command-line arguments into options or an error. Both format tests read the same fixed
 * outcome, so the two outputs are held to the same figures. The parsing tests go through a helper
 * that puts a program name in front of the arguments, and the error test through a second helper
 * that turns the thrown exception into its message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/SimReport.h"

using namespace battle;

namespace {

// Takes the options without a program name. The list is passed by value, so the insertion below
// leaves the caller's list alone.
SimOptions Parse(std::vector<const char*> args) {
    // Fills the place of argv[0], so the first real option sits at index 1, as it would in main.
    args.insert(args.begin(), "lanebattle-sim");
    return ParseSimOptions(static_cast<int>(args.size()), args.data());
}

// Gives the message of the std::invalid_argument that parsing throws. An exception of another type
// is not caught here and goes on to the test.
std::string ErrorOf(std::vector<const char*> args) {
    try {
        Parse(std::move(args));
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    // Reached when parsing succeeds. No expected text is found in an empty string, so a bad
    // command line that is accepted fails its check.
    return "";
}

BattleOutcome Sample() {
    BattleOutcome o;
    o.seed = 7;
    o.result = "win";
    // Has a third decimal, so both formats have to round it, to 183.46.
    o.gameSeconds = 183.456;
    o.unitsDeployed = 12;
    o.costSpent = 337.5f;
    o.peakUnits = 23;
    // Each entry is the troop id, the damage dealt and the damage taken. The second troop took 0,
    // which must still be printed.
    o.troops = {{"001000001", 1200, 310.5f}, {"001000003", 80, 0}};
    return o;
}

}  // namespace

TEST(SimReport, TextLineHoldsEveryFigure) {
    EXPECT_EQ(FormatOutcomeLine(Sample()),
              "seed 7 win 183.46s deployed 12 cost 337.5 peak 23 | 001000001 dealt 1200 taken 310.5 | 001000003 dealt "
              "80 taken 0");
}

TEST(SimReport, JsonLineHoldsTheSameFigures) {
    const auto j = nlohmann::json::parse(FormatOutcomeJson(Sample()));
    EXPECT_EQ(j["seed"], 7);
    EXPECT_EQ(j["result"], "win");
    EXPECT_DOUBLE_EQ(j["seconds"].get<double>(), 183.46);
    EXPECT_EQ(j["deployed"], 12);
    EXPECT_DOUBLE_EQ(j["cost"].get<double>(), 337.5);
    EXPECT_EQ(j["peak"], 23);
    ASSERT_EQ(j["troops"].size(), 2u);
    EXPECT_EQ(j["troops"][0]["id"], "001000001");
    EXPECT_DOUBLE_EQ(j["troops"][0]["taken"].get<double>(), 310.5);
    // One outcome has to stay on one line, or a reader that takes one JSON object per line would
    // get broken pieces.
    EXPECT_EQ(FormatOutcomeJson(Sample()).find('\n'), std::string::npos);
}

TEST(SimReport, ParsesTheCommandLine) {
    const SimOptions o = Parse({"--level", "002000003", "--roster", "001000001,001000002", "--difficulty", "2.5",
                                "--seed", "42", "--runs", "10", "--json", "--stats"});
    EXPECT_EQ(o.level, "002000003");
    EXPECT_EQ(o.roster, (std::vector<std::string>{"001000001", "001000002"}));
    EXPECT_FLOAT_EQ(o.difficulty, 2.5f);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.runs, 10);
    EXPECT_TRUE(o.json);
    EXPECT_TRUE(o.stats);
    EXPECT_FALSE(Parse({"--level", "002000003", "--roster", "001000001"}).stats);
    // The upper limits themselves are accepted: 100000 for the scene cost and 86400 for the time
    // limit. The error messages tested below name the same limits.
    const SimOptions edge = Parse({"--level", "002000003", "--roster", "001000001", "--scene-cost", "100000",
                                   "--time-limit", "86400", "--trace", "0.5"});
    EXPECT_FLOAT_EQ(edge.sceneCost, 100000);
    EXPECT_DOUBLE_EQ(edge.timeLimit, 86400);
    EXPECT_DOUBLE_EQ(edge.trace, 0.5);
}

TEST(SimReport, BadCommandLinesNameTheOptionAndValue) {
    struct Case {
        std::vector<const char*> args;
        // A piece of text that must occur somewhere in the message, not the whole message, so the
        // wording around it may change.
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {{"--roster", "001000001"}, "--level"},
        {{"--level", "002000001"}, "--roster"},
        {{"--level", "002000001", "--roster", "001000001,,001000002"}, "001000001,,001000002"},
        {{"--level", "002000001", "--roster", "001000001", "--difficulty", "4"}, "'4'"},
        {{"--level", "002000001", "--roster", "001000001", "--runs", "0"}, "--runs"},
        {{"--level", "002000001", "--roster", "001000001", "--seed", "x"}, "'x'"},
        {{"--level", "002000001", "--roster", "001000001", "--frobnicate"}, "--frobnicate"},
        {{"--level"}, "a value is missing"},
        // Non-finite and out-of-range numbers never reach the battle.
        {{"--level", "002000001", "--roster", "001000001", "--scene-cost", "inf"}, "--scene-cost: 'inf'"},
        {{"--level", "002000001", "--roster", "001000001", "--scene-cost", "1e30"}, "from 0 to 100000"},
        {{"--level", "002000001", "--roster", "001000001", "--scene-cost", "nan"}, "'nan'"},
        {{"--level", "002000001", "--roster", "001000001", "--scene-cost", "-1"}, "'-1'"},
        {{"--level", "002000001", "--roster", "001000001", "--time-limit", "inf"}, "--time-limit: 'inf'"},
        {{"--level", "002000001", "--roster", "001000001", "--time-limit", "0"}, "above 0 and at most 86400"},
        {{"--level", "002000001", "--roster", "001000001", "--trace", "1e300"}, "--trace: '1e300'"},
        {{"--level", "002000001", "--roster", "001000001", "--difficulty", "nan"}, "'nan'"},
        {{"--level", "002000001", "--roster", "001000001", "--runs", "99999999999"}, "--runs"},
        {{"--level", "002000001", "--roster", "001000001", "--credit", "inf"}, "--credit: 'inf' must be from 0"},
        {{"--level", "002000001", "--roster", "001000001", "--tower-hp", "1e30"}, "and at most 10000000"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.args);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << "error '" << error << "' should name " << c.mentions;
    }
}
