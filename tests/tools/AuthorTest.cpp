// The authoring tool on copies of the shipped content in temporary folders: composing
// a level that the game then plays, refused writes that leave the file as it was, the
// form's number fields, and the command-line tool.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/GameData.h"
#include "data/Json.h"
#include "tests/tools/ToolRun.h"
#include "tools/author/AuthorCommands.h"
#include "tools/author/JsonIOManager.h"

namespace fs = std::filesystem;

namespace {

using author::AuthorError;
using author::JsonIOManager;

using tooltest::Exe;
using tooltest::ToolRun;

// Runs a command, standard error folded into the output.
ToolRun Shell(const std::string& command) { return tooltest::RunTool(command, tooltest::Errors::IntoOut); }

// Each test works on its own full copy of the source assets, so refused and accepted writes alike
// stay out of the source tree.
class AuthorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process identifier keeps parallel test processes apart, and the test name keeps
        // tests within one process apart.
        folder_ = fs::temp_directory_path() / ("lanebattle-authortest-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process identifier can come round again after a run that never cleaned up, and the
        // copy below fails on files that already exist.
        fs::remove_all(folder_);
        fs::copy(LANEBATTLE_SOURCE_ASSETS, folder_, fs::copy_options::recursive);
    }
    void TearDown() override {
        std::error_code ec;
        // The error code overload reports a failed removal without throwing, so cleaning up cannot
        // fail a test that passed.
        fs::remove_all(folder_, ec);
    }
    fs::path File(const char* relative) const { return folder_ / relative; }

    // Level 002000001 rebuilt from the form: a 300 hit point tower and two groups.
    void ComposeFirstLevel(JsonIOManager& m) {
        // Loading comes first: the composed level replaces a record in the loaded list, and the
        // other levels must be there for the file to pass the checker.
        m.LoadAll();
        m.ID = "002000001";
        m.EnemyTowerHp = "300";
        // The form has fixed rows, so blanks can stand between values. They are skipped and the
        // rest close up: two troops and two limits remain.
        m.EnemyTroopIDList = {"001000003", "", "001000001"};
        m.EnemyTowerHpLimit = {"0.75", "", "0.5"};
        m.ifUnlocked = "1";
        m.unlockTroopID = "001000002";
        m.GroundEffectID = "004000000";
        m.GenerateTempLevelInfo();
        m.idGroups.enemyIds = {"001000003"};
        // Closes the group and empties the identifiers, so the next assignment starts a new group.
        // This makes a group of one enemy, then a group of two.
        m.AddIdGroupsToLevelEnemys();
        m.idGroups.enemyIds = {"001000001", "001000001"};
        m.AddIdGroupsToLevelEnemys();
        // The order of these last steps matters: the groups go into the level once both are
        // closed, the level goes into the level list, and then its groups are copied to the enemy
        // group list. The two files repeat the same groups, and the checker refuses them when they
        // differ.
        m.AttachLevelEnemysToLevelInfo();
        m.ReplaceTempLevelInfoInAllLevelInfos();
        m.MirrorLevelGroupsIntoAllEnemys();
    }

    fs::path folder_;
};

TEST_F(AuthorTest, ALevelComposedWithTheToolPlaysInTheSimulator) {
    JsonIOManager m(folder_.string());
    ComposeFirstLevel(m);
    ASSERT_EQ(*m.levelInfo->EnemyTroopIDList, (data::Strings{"001000003", "001000001"}));  // empty fields left out
    ASSERT_EQ(*m.levelInfo->EnemyTowerHpLimit, (std::vector<float>{0.75f, 0.5f}));
    // Both files change together. Written one at a time, the first would be checked against the
    // old content of the other and refused, so the writes are held and checked as a pair.
    m.HoldWrites();
    m.SaveAllLevelInfos();
    m.SaveAllEnemys();
    // Returns the paths written, in the order of the save calls.
    const auto written = m.CommitWrites();
    EXPECT_EQ(written, (std::vector<std::string>{File(author::paths::kLevels).string(),
                                                 File(author::paths::kEnemyGroups).string()}));

    const ToolRun check = Shell(Exe("lanebattle-validate") + " --data " + folder_.string());
    EXPECT_EQ(check.exitCode, 0) << check.out;
    const ToolRun sim = Shell(Exe("lanebattle-sim") + " --data " + folder_.string() +
                              " --level 002000001 --roster 001000001 --trace 5 --time-limit 300");
    ASSERT_EQ(sim.exitCode, 0) << sim.out;
    // The game loaded the composed level: its tower and its first group.
    EXPECT_NE(sim.out.find("vs 300/300"), std::string::npos) << sim.out;
    EXPECT_NE(sim.out.find("001000003@"), std::string::npos) << sim.out;
    // Either result will do: the fight has to reach a decision within the time limit, whoever wins
    // it.
    EXPECT_TRUE(sim.out.find("seed 1 win") != std::string::npos || sim.out.find("seed 1 loss") != std::string::npos)
        << sim.out;
}

TEST_F(AuthorTest, AWriteThatWouldFailTheCheckerIsRefusedAndTheFileLeftByteIdentical) {
    // The named file must stay as it was, and the fault is a piece of text that the checker's
    // message must contain.
    struct Case {
        const char* what;
        const char* file;
        std::function<void(JsonIOManager&)> write;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"an empty hero appended", author::paths::kHeroes,
         [](JsonIOManager& m) {
             // Appends a hero with nothing filled in; the checker stops at its empty icon path.
             m.AddHeroInfo();
             m.SaveHeroInfoData();
         },
         "heroIconPath is empty"},
        {"a card of an unknown troop", author::paths::kCards,
         [](JsonIOManager& m) {
             // Well formed, but no troop has this identifier, so the fault shows only when the
             // files are checked against each other.
             m.cardInfos.front()->characterTroopID = "001009009";
             m.SavePlayerCardData();
         },
         "001009009"},
        {"the level list without its first level", author::paths::kLevels,
         [](JsonIOManager& m) {
             m.AllLevelInfos.allLevelInfos.erase(m.AllLevelInfos.allLevelInfos.begin());
             m.SaveAllLevelInfos();
         },
         "levels.json"},
        {"the levels changed without the enemy group file", author::paths::kLevels,
         [this](JsonIOManager& m) {
             // In memory the levels and the enemy groups agree here. Only the levels are saved,
             // though, so the new level file would meet the old group file on disk.
             ComposeFirstLevel(m);
             m.SaveAllLevelInfos();
         },
         "differs from the groups of level 002000001"},
    };
    for (const Case& c : cases) {
        // A new manager per case drops the previous case's edits from memory. The folder can be
        // shared, because a refused write leaves it unchanged.
        JsonIOManager m(folder_.string());
        m.LoadAll();
        const std::string before = tooltest::ReadFile(File(c.file));
        try {
            c.write(m);
            // Records the failure without leaving the loop, so the file is still compared and the
            // later cases still run.
            ADD_FAILURE() << c.what << ": the write was not refused";
        } catch (const AuthorError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("lanebattle-validate"), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << c.what << ": " << message;
        }
        EXPECT_EQ(tooltest::ReadFile(File(c.file)), before) << c.what;
    }
    // Held writes refused together: neither file changes.
    JsonIOManager m(folder_.string());
    ComposeFirstLevel(m);
    // Spoils only the level file. The enemy groups have no fault of their own, so finding them
    // unchanged below shows that one bad file holds back the whole set.
    m.AllLevelInfos.allLevelInfos[0]->unlockTroopID = "001009009";
    const std::string levels = tooltest::ReadFile(File(author::paths::kLevels));
    const std::string groups = tooltest::ReadFile(File(author::paths::kEnemyGroups));
    m.HoldWrites();
    // While writes are held, a save call neither checks nor throws; the refusal comes at the
    // commit.
    m.SaveAllLevelInfos();
    m.SaveAllEnemys();
    EXPECT_THROW(m.CommitWrites(), AuthorError);
    EXPECT_EQ(tooltest::ReadFile(File(author::paths::kLevels)), levels);
    EXPECT_EQ(tooltest::ReadFile(File(author::paths::kEnemyGroups)), groups);
}

TEST_F(AuthorTest, ANumberFieldThatIsNotADecimalNumberStopsWithTheFieldNamed) {
    struct Case {
        std::string hp;
        std::vector<std::string> limits;
        const char* field;  // null: accepted
        float readHp;
    };
    // A single sign and an exponent are accepted, so 1e3 reads as 1000. Two signs, a leading
    // space, trailing letters, nan and a decimal comma are refused. An empty limit is skipped, but
    // an empty hit point field is an error, since a level needs that value.
    const std::vector<Case> cases = {
        {"1200", {"0.75", "0.5"}, nullptr, 1200},
        {"1e3", {}, nullptr, 1000},
        {"-2.5", {""}, nullptr, -2.5f},
        {"+5", {}, nullptr, 5},
        {"+-5", {}, "EnemyTowerHp: '+-5'", 0},
        {"12x", {}, "EnemyTowerHp: '12x'", 0},
        {"", {}, "EnemyTowerHp: ''", 0},
        {" 12", {}, "EnemyTowerHp: ' 12'", 0},
        {"nan", {}, "EnemyTowerHp: 'nan'", 0},
        {"1200", {"0.75", "abc"}, "EnemyTowerHpLimit[1]: 'abc'", 0},
        {"1200", {"1,5"}, "EnemyTowerHpLimit[0]: '1,5'", 0},
    };
    for (const Case& c : cases) {
        JsonIOManager m(folder_.string());
        m.ID = "002000001";
        m.EnemyTowerHp = c.hp;
        m.EnemyTowerHpLimit = c.limits;
        // Shares ownership of the current record, so its address stays taken and the pointer
        // comparisons below are reliable.
        const data::Ptr<data::LevelInfo> previous = m.levelInfo;
        if (!c.field) {
            m.GenerateTempLevelInfo();
            EXPECT_FLOAT_EQ(m.levelInfo->EnemyTowerHp, c.readHp) << c.hp;
            // Each success builds a new record instead of changing the old one, which may already
            // be in a list.
            EXPECT_NE(m.levelInfo, previous);
            continue;
        }
        try {
            m.GenerateTempLevelInfo();
            ADD_FAILURE() << c.hp << ": accepted";
        } catch (const AuthorError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
        // The fields are read before the record is replaced: a bad second limit, as in abc, leaves
        // no half-filled level behind.
        EXPECT_EQ(m.levelInfo, previous) << c.field << ": levelInfo keeps its previous record";
    }
}

TEST_F(AuthorTest, ComposingFollowsTheCopyRules) {
    JsonIOManager m(folder_.string());
    // A group closed with no identifiers is written as an empty list.
    m.AddIdGroupsToLevelEnemys();
    m.idGroups.enemyIds = {"001000001"};
    m.AddIdGroupsToLevelEnemys();
    // Without this clearing, the next group would begin with the identifiers of the last one.
    EXPECT_TRUE(m.idGroups.enemyIds.empty());
    m.AddLevelEnemysToAllEnemys();
    // Adding the groups to the full list also empties the level's own list, ready for the next
    // level.
    EXPECT_TRUE(m.levelEnemys.levelEnemys.empty());
    // Both groups belong to one level entry, in the order they were closed.
    EXPECT_EQ(data::ToJson(m.allEnemys),
              R"({"allenemys":[{"levelEnemys":[{"enemyIds":[]},{"enemyIds":["001000001"]}]}]})");
    // Twice without building a new level: the same record twice.
    m.ID = "002000001";
    m.EnemyTowerHp = "10";
    m.GenerateTempLevelInfo();
    m.AddTempLevelInfoToAllLevelInfos();
    m.AddTempLevelInfoToAllLevelInfos();
    ASSERT_EQ(m.AllLevelInfos.allLevelInfos.size(), 2u);
    // The list holds the same pointer twice, so an edit through one entry shows in the other. A
    // second level needs a new generate call between the adds.
    EXPECT_EQ(m.AllLevelInfos.allLevelInfos[0], m.AllLevelInfos.allLevelInfos[1]);
    // Starting the tool writes nothing (no empty hero piles up in the shipped file).
    const std::string heroes = tooltest::ReadFile(File(author::paths::kHeroes));
    JsonIOManager fresh(folder_.string());
    // Constructing the manager loads nothing: the lists stay empty until a load command, and
    // saving at this point would write an empty list.
    EXPECT_TRUE(fresh.heroInfos.heroInfos.empty());
    EXPECT_EQ(tooltest::ReadFile(File(author::paths::kHeroes)), heroes);
}

TEST_F(AuthorTest, AMissingFolderOrFileFailsAndChangesNothing) {
    // An existing folder without content: the constructor accepts it, and the failure comes with
    // the first load or save.
    const fs::path empty = folder_ / "Empty";
    fs::create_directories(empty);
    JsonIOManager m(empty.string());
    m.idGroups.enemyIds = {"001000001"};
    m.AddIdGroupsToLevelEnemys();
    m.AddLevelEnemysToAllEnemys();
    // The JSON text serves as a snapshot: a failed load must not clear or partly replace the list
    // composed above.
    const std::string before = data::ToJson(m.allEnemys);
    EXPECT_THROW(m.LoadAllEnemys(), AuthorError);
    EXPECT_EQ(data::ToJson(m.allEnemys), before);
    try {
        m.SaveAllEnemys();
        ADD_FAILURE() << "written into a missing folder";
    } catch (const AuthorError& e) {
        EXPECT_NE(std::string(e.what()).find("EnemyGroupsJson"), std::string::npos) << e.what();
    }
    // The failed save has not created the folders on the way to its file.
    EXPECT_FALSE(fs::exists(empty / "GameData"));
    // A folder that does not exist is refused by the constructor itself, before any command can
    // run.
    EXPECT_THROW(JsonIOManager((folder_ / "Nowhere").string()), AuthorError);
}

TEST_F(AuthorTest, TheCommandLineToolSaysWhichFolderAndFileItWrote) {
    const std::string exe = Exe("lanebattle-author");
    // Without --data: the source tree's assets (nothing is written here).
    const ToolRun plain = Shell(exe + " show");
    EXPECT_EQ(plain.exitCode, 0) << plain.out;
    // The path is resolved before comparing, because the tool prints the real folder without links
    // or relative parts.
    EXPECT_NE(plain.out.find(std::string("data folder ") + fs::canonical(LANEBATTLE_SOURCE_ASSETS).string()),
              std::string::npos)
        << plain.out;

    const std::string data = " --data " + folder_.string();
    // Commands run from left to right on one manager, so the save writes what LoadAll has just
    // read, and unchanged cards pass the checker.
    const ToolRun ok = Shell(exe + data + " LoadAll SavePlayerCardData");
    EXPECT_EQ(ok.exitCode, 0) << ok.out;
    EXPECT_NE(ok.out.find("wrote " + File(author::paths::kCards).string()), std::string::npos) << ok.out;

    const std::string heroes = tooltest::ReadFile(File(author::paths::kHeroes));
    // The same empty hero as in the refused cases above, now through the command line: exit code
    // 1, the file named by its path inside the data folder, and nothing written.
    const ToolRun refused = Shell(exe + data + " LoadAll AddHeroInfo SaveHeroInfoData");
    EXPECT_EQ(refused.exitCode, 1) << refused.out;
    EXPECT_NE(refused.out.find("refused to write GameData/HeroInfo/HeroInfoData.json"), std::string::npos)
        << refused.out;
    EXPECT_EQ(tooltest::ReadFile(File(author::paths::kHeroes)), heroes);

    // The quotes make the shell pass the field name and its value as one argument. Setting the
    // field accepts any text; the number is read when the level is generated.
    const ToolRun bad = Shell(exe + data + " 'EnemyTowerHp 12x' GenerateTempLevelInfo");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.out.find("EnemyTowerHp: '12x' is not a decimal number"), std::string::npos) << bad.out;
    const ToolRun unknown = Shell(exe + data + " Frobnicate");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.out.find("unknown command 'Frobnicate'"), std::string::npos) << unknown.out;

    // A record given as JSON, with its keys checked.
    const ToolRun json = Shell(exe + data + " LoadAll 'groundEffectsInfos+ {\"ID\":\"004000009\"}'");
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_NE(json.out.find("Name"), std::string::npos) << json.out;
}

}  // namespace

namespace {

// Starts the game's own executable in its authoring mode, with a screenshot path and a frame count
// so that it ends without a user.
TEST_F(AuthorTest, TheAuthoringWindowRendersOffscreenAndNamesABadFolder) {
    const std::string exe = Exe("lanebattle");
    const fs::path png = folder_ / "author.png";
    const ToolRun shot =
        Shell(exe + " --author --data " + folder_.string() + " --screenshot " + png.string() + " --frames 2");
    ASSERT_EQ(shot.exitCode, 0) << shot.out;
    EXPECT_NE(shot.out.find("authoring data folder " + folder_.string()), std::string::npos) << shot.out;
    // A missing file makes the size call throw and fails the test, while the lower limit catches
    // an empty or cut-off image.
    EXPECT_GT(fs::file_size(png), 1000u);
    const ToolRun bad =
        Shell(exe + " --author --data " + (folder_ / "Nowhere").string() + " --screenshot " + png.string());
    // Any code other than zero will do; the message has to name the folder that could not be
    // opened.
    EXPECT_NE(bad.exitCode, 0) << bad.out;
    EXPECT_NE(bad.out.find("Nowhere"), std::string::npos) << bad.out;
}

}  // namespace
