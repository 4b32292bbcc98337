// Runs lanebattle-sim as a player would, on a save folder of its own: what it says about
// a corrupt save, that its battles leave the saved run alone, and the command lines it
// refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/tools/ToolRun.h"

namespace fs = std::filesystem;

namespace {

using tooltest::Exe;
using tooltest::ReadFile;
using SimRun = tooltest::ToolRun;

// Each test gets a save folder of its own, made before it and deleted after it, so files left by
// one test can't reach the next.
class SimCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random number in the name keeps runs going on at the same time out of each other's
        // folder.
        saves_ = fs::temp_directory_path() / ("lanebattle-sim-saves-" + std::to_string(rd()));
        fs::create_directories(saves_ / "GameData");
    }
    void TearDown() override { fs::remove_all(saves_); }

    SimRun Sim(const std::string& args) { return tooltest::RunTool(Exe("lanebattle-sim") + " " + args); }
    // The temporary stream closes at the end of the statement, so the text is on disk before Sim
    // starts the tool. Binary mode keeps the bytes exact for the later comparisons.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(saves_ / "GameData" / relative, std::ios::binary) << text;
    }

    fs::path saves_;
};

TEST_F(SimCommandLine, SaysWhatItDidWithACorruptSaveAndLeavesTheSavedRunAlone) {
    const std::string profile = R"({"playerInfo":{"PlayerMoney":777)";  // cut short
    const std::string run =
        R"({"resumePlayerData":{"ifHaveResumeData":true,"curLevelID":"003002006","gameLevel":6,"credit":880}})";
    Write("PlayerInfo.json", profile);
    Write("ResumePlayerData.json", run);

    const SimRun sim =
        Sim("--level 003001001 --roster 001000001,001000002,001000003 --save-dir '" + saves_.string() + "'");
    EXPECT_EQ(sim.exitCode, 0) << sim.err;
    EXPECT_NE(sim.out.find("seed 1 win"), std::string::npos) << sim.out;
    EXPECT_NE(sim.err.find("PlayerInfo.json: not valid JSON"), std::string::npos) << sim.err;
    EXPECT_NE(sim.err.find("moved aside to"), std::string::npos) << sim.err;
    // The player's purse is kept aside, and the run they saved is as it was.
    bool kept = false;
    // Calling rfind with position 0 tests only the start of the name, so whatever follows
    // "corrupt-" is left open. The content must still equal the broken text exactly.
    for (const auto& entry : fs::directory_iterator(saves_ / "GameData"))
        kept = kept || (entry.path().filename().string().rfind("PlayerInfo.json.corrupt-", 0) == 0 &&
                        ReadFile(entry.path()) == profile);
    EXPECT_TRUE(kept);
    // Comparing the whole text also catches a rewrite that keeps the values but changes the
    // spacing.
    EXPECT_EQ(ReadFile(saves_ / "GameData/ResumePlayerData.json"), run);
}

TEST_F(SimCommandLine, RefusesWhatNoBattleCanUseWithTheReason) {
    struct Case {
        std::string args;
        std::string reason;
    };
    // 1e30 is a finite number far above 100000, so it tests the range, while inf and nan aren't
    // finite at all.
    const Case cases[] = {
        {"--roster 001000001,001100000", "\"001100000\" is a tower"},
        {"--roster 001002011", "\"001002011\" is summoned"},
        {"--roster 001000001 --scene-cost inf", "--scene-cost: 'inf' must be from 0 to 100000"},
        {"--roster 001000001 --scene-cost 1e30", "--scene-cost: '1e30' must be from 0 to 100000"},
        {"--roster 001000001 --time-limit nan", "--time-limit: 'nan'"},
    };
    for (const Case& c : cases) {
        const SimRun sim = Sim("--level 002000001 " + c.args);
        EXPECT_NE(sim.exitCode, 0) << c.args;
        EXPECT_NE(sim.err.find(c.reason), std::string::npos) << c.args << ": " << sim.err;
        // A refused command line must leave standard output empty, with the reason on standard
        // error.
        EXPECT_EQ(sim.out, "") << c.args;
    }
}

}  // namespace
