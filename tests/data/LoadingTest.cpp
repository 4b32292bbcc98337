/*
 * Runs the start-up sequence on generated files, and once on the game's own, then checks what has
 * reached the static GameData registry. Most tests use LoadingTest, whose Load writes the records
 * and runs the sequence, and then compare identifiers, order and sizes with the values built in
 * the fixture. Pointer comparisons tell whether two registry members share one record or hold
 * copies. The error cases damage one thing at a time and check both the message and that loading
 * stopped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "data/DataError.h"
#include "data/GameData.h"
#include "data/LoadStaticData.h"
#include "engine/core/World.h"
#include "tests/data/DataFixture.h"

namespace {

using data::GameData;
using data::LoadStaticData;
using testdata::DataFolders;
using testdata::ShippedData;

// Each test starts with fresh folders, an empty registry and unedited records. Nothing is on disk
// until Load writes it, so edits to shipped belong before that call.
class LoadingTest : public ::testing::Test {
protected:
    void Load() {
        shipped.Write(folders.shipped.path());
        LoadStaticData::RunStartupSequence();
    }

    DataFolders folders;
    ShippedData shipped;
};

TEST_F(LoadingTest, FillsEveryRegistryMemberInFileOrder) {
    Load();
    EXPECT_EQ(GameData::allEnemys->allenemys.size(), 2u);
    EXPECT_EQ(GameData::TroopIDList, testdata::TroopIDs());
    ASSERT_EQ(GameData::troopInfoList.size(), 22u);
    // Compares pointers, not contents: the list and the map must hold the same record.
    for (size_t i = 0; i < 22; ++i)
        EXPECT_EQ(GameData::troopIDToInfo.at(GameData::TroopIDList[i]), GameData::troopInfoList[i]);
    EXPECT_EQ(GameData::DBSkillIDList, (data::Strings{"000001001", "000001002", "000001003"}));
    EXPECT_EQ(GameData::DGSkillInfoList->size(), 3u);
    EXPECT_EQ(GameData::AMMSkillIDToInfo.at("000101002")->name, "AMM skill 2");

    EXPECT_EQ(GameData::AllLevelInfoList.size(), 18u);
    EXPECT_EQ(GameData::BlackLevelInfoList.front()->ID, "002000001");
    EXPECT_EQ(GameData::BlueLevelInfoList.front()->ID, "002001001");
    EXPECT_EQ(GameData::RedLevelInfoList.back()->ID, "002002006");
    ASSERT_EQ(GameData::AllRogueLevelInfoList.size(), 9u);
    // Index 4 is the fifth file and index 1 its second level, so k = 5 and j = 1 in the fixture.
    EXPECT_EQ(GameData::AllRogueLevelInfoList[4][1]->ID, "003010005");
    // Story levels (3 x 6) and run levels (9 x 2) share this map, so an identifier used twice
    // would leave it with fewer than 36 entries.
    EXPECT_EQ(GameData::LevelIdToInfo.size(), 18u + 18u);
    EXPECT_EQ(GameData::RogueLevelIDToInfo.size(), 18u);
    EXPECT_EQ(GameData::LevelIdToInfo.at("003010005"), GameData::RogueLevelIDToInfo.at("003010005"));

    EXPECT_EQ(GameData::GroundEffectinfos.size(), 3u);
    EXPECT_TRUE(GameData::GroundEffectIDToInfo.contains("004001000"));
    EXPECT_TRUE(GameData::playerInfo->ifBlackBossGuideShow);
    EXPECT_EQ(GameData::allCardInfos.size(), 4u);
    EXPECT_EQ(GameData::blackCardInfos.size(), 1u);
    EXPECT_EQ(GameData::redCardInfos.front()->ID, "card-red");
    EXPECT_EQ(GameData::skillEffectList.size(), 2u);
    // The fixture writes no file for a run in progress, yet the member must be set and say that
    // there is nothing to resume.
    EXPECT_FALSE(GameData::resumePlayerData->ifHaveResumeData);
}

// Of the fixture's seven perks the locked one is left out. The other six split 3, 1, 2 by rarity,
// and each list keeps the order of the file.
TEST_F(LoadingTest, PerksEnterTheRegistryOnlyWhenUnlockedAndByColour) {
    Load();
    auto ids = [](const data::List<data::RogueEffectInfo>& list) {
        data::Strings out;
        for (const auto& perk : list) out.push_back(perk->ID);
        return out;
    };
    EXPECT_EQ(ids(GameData::AllRogueEffectInfos),
              (data::Strings{"005004001", "005000002", "005101003", "005202004", "005004005", "005204007"}));
    EXPECT_FALSE(GameData::EffectIDToInfo.contains("005104006"));
    ASSERT_EQ(GameData::RareRogueEffectInfos.size(), 3u);
    EXPECT_EQ(ids(*GameData::RareRogueEffectInfos[0]), (data::Strings{"005004001", "005000002", "005004005"}));
    EXPECT_EQ(ids(*GameData::RareRogueEffectInfos[1]), (data::Strings{"005101003"}));
    EXPECT_EQ(ids(*GameData::RareRogueEffectInfos[2]), (data::Strings{"005202004", "005204007"}));
    EXPECT_EQ(ids(GameData::NoneRogueEffectInfos), (data::Strings{"005004001", "005204007"}));
    EXPECT_EQ(ids(GameData::BlackRogueEffectInfos), (data::Strings{"005000002"}));
    EXPECT_EQ(ids(GameData::BlueRogueEffectInfos), (data::Strings{"005101003"}));
    EXPECT_EQ(ids(GameData::RedRogueEffectInfos), (data::Strings{"005202004"}));
    // "green" is in the lists above but in no colour list.
    EXPECT_TRUE(GameData::EffectIDToInfo.contains("005004005"));
}

// Of the 22 troops, 18 get a skill list and the four named in the loop get none. Positions count
// from 1, so position 18 is index 17 in TroopIDs.
TEST_F(LoadingTest, SkillListsAreBoundToTroopPositionsAndShared) {
    Load();
    EXPECT_EQ(GameData::troopIDToSkillInfoList.size(), 18u);
    for (const char* special : {"001000100", "001100000", "001002010", "001002011"})  // positions 16, 17, 21, 22
        EXPECT_FALSE(GameData::troopIDToSkillInfoList.contains(special)) << special;
    EXPECT_EQ(GameData::troopIDToSkillInfoList.at("001000000"), GameData::STSkillInfoList);  // position 18
    EXPECT_EQ(GameData::troopIDToSkillInfoList.at("001001000"), GameData::AMSkillInfoList);  // position 19
    EXPECT_EQ(GameData::troopIDToSkillInfoList.at("001002000"), GameData::DGSkillInfoList);  // position 20
    EXPECT_EQ(GameData::troopIDToSkillInfoList.at("001002001"), GameData::DSSkillInfoList);  // position 11

    // One record, seen through every member.
    GameData::troopIDToSkillInfoList.at("001002001")->at(1)->skillLv = 3;
    // Index 1 is the second skill of the file with code 201, hence "000201002". The level set
    // through the troop map must show here and in the identifier map.
    EXPECT_EQ(GameData::DSSkillInfoList->at(1)->skillLv, 3);
    EXPECT_EQ(GameData::DSSkillIDToInfo.at("000201002")->skillLv, 3);

    // The troop file's own skills are dropped.
    for (const auto& troop : GameData::troopInfoList) EXPECT_TRUE(troop->skillList.empty()) << troop->ID;
}

// Unlike a troop or a skill, a hero is held as two records with equal content, so a change made
// through the list does not show in the map.
TEST_F(LoadingTest, HeroesAndHeroSkillEffectsAreSeparateCopies) {
    Load();
    ASSERT_EQ(GameData::heroInfos.size(), 2u);
    const auto& listed = GameData::heroInfos[0];
    const auto& keyed = GameData::heroIDToInfo.at("hero1");
    EXPECT_NE(listed, keyed);
    EXPECT_EQ(data::ToJson(*listed), data::ToJson(*keyed));
    EXPECT_NE(GameData::skillEffectList[0], GameData::skillEffectIdtoInfo.at("006000001"));
}

TEST_F(LoadingTest, TheLoadersLogTheEnemyAndSkillFilesTheyRead) {
    Load();
    // One line for the enemy file and one for each of the 18 skill files; the files read by the
    // other steps add none.
    ASSERT_EQ(folders.log.size(), 19u);
    EXPECT_EQ(folders.log.front(), folders.ShippedFile("EnemyGroupsJson/enemys.json").string());
    EXPECT_EQ(folders.log[1], folders.ShippedFile("SkillJson/Black/001.json").string());
    EXPECT_EQ(folders.log.back(), folders.ShippedFile("SkillJson/Red/200.json").string());
}

// Each broken shipped file stops the start-up with one error naming the file and the
// key or identifier; the steps after it do not run.
TEST_F(LoadingTest, BadShippedDataStopsStartUpWithOneClearError) {
    using Records = std::function<void(ShippedData&)>;
    using Files = std::function<void(const DataFolders&)>;
    // An empty function means that nothing is changed at that stage. Every string in mentions has
    // to occur in the error text.
    struct Case {
        const char* what;
        Records records;  // changed before the files are written
        Files files;      // changed after
        std::vector<std::string> mentions;
    };
    // Indices count from 0. For example, skills[3] is written as Black/004.json, and its third
    // skill takes the first one's identifier. runLevels[6] is written as RogueLevels7.json, and
    // its level takes the identifier of a story level. Rare = 3 lies just past the rarities 0 to
    // 2. Finally, resize(19) keeps indices 0 to 18, so the table row bound to position 20 finds no
    // troop at index 19.
    const std::vector<Case> cases = {
        {"missing file",
         {},
         [](const DataFolders& f) { testdata::fs::remove(f.ShippedFile("HeroInfo/HeroInfoData.json")); },
         {"HeroInfo/HeroInfoData.json", "missing"}},
        {"malformed file",
         {},
         [](const DataFolders& f) {
             testdata::WriteFile(f.ShippedFile("SkillJson/Blue/103.json"), "{\"skillInfos\":[{");
         },
         {"SkillJson/Blue/103.json", "not valid JSON"}},
        {"file nested 50,000 deep",
         {},
         [](const DataFolders& f) {
             // The brackets balance, so this is valid JSON and the error must come from the depth
             // limit, not from the syntax.
             testdata::WriteFile(f.ShippedFile("CardInfo/CardInfoData.json"),
                                 "{\"cardInfos\":" + std::string(50000, '[') + std::string(50000, ']') + "}");
         },
         {"CardInfo/CardInfoData.json", "nested deeper than 64 levels"}},
        {"misspelt key",
         {},
         [](const DataFolders& f) {
             std::string text = testdata::ReadFile(f.ShippedFile("LevelJson/levels.json"));
             // Both spellings have 13 letters, and find stops at the first match, so only the
             // level at index 0 changes. The spelling with the capital A is the key the reader
             // expects.
             text.replace(text.find("MapPrefabPAth"), 13, "MapPrefabPath");
             testdata::WriteFile(f.ShippedFile("LevelJson/levels.json"), text);
         },
         {"LevelJson/levels.json",
          "allLevelInfos[0].MapPrefabPAth: missing key (unknown key \"MapPrefabPath\" found instead)"}},
        {"unknown key",
         [](ShippedData& s) {
             // ToJson writes extra keys after the fields, so "rank" reaches the file as a key no
             // field claims. A shipped file must be refused for it, whereas ReadMode::Saved keeps
             // such keys.
             s.troops.troopInfos[2]->extraKeys.keys =
                 std::make_shared<const nlohmann::ordered_json>(nlohmann::ordered_json{{"rank", 2}});
         },
         {},
         {"TroopJson/troopJson.json", "troopInfos[2].rank: unknown key"}},
        {"duplicate troop",
         [](ShippedData& s) { s.troops.troopInfos[5]->ID = "001000002"; },
         {},
         {"TroopJson/troopJson.json", "duplicate identifier \"001000002\""}},
        {"duplicate skill",
         [](ShippedData& s) { s.skills[3].second.skillInfos[2]->ID = "000004001"; },
         {},
         {"SkillJson/Black/004.json", "\"000004001\"", "TSSkillIDToInfo"}},
        {"run level equal to a story level",
         [](ShippedData& s) { s.runLevels[6].allLevelInfos[0]->ID = "002001003"; },
         {},
         {"LevelJson/RogueLevels7.json", "\"002001003\"", "LevelIdToInfo"}},
        {"duplicate perk",
         [](ShippedData& s) { (*s.perks.rogueEffectInfos)[3]->ID = "005000002"; },
         {},
         {"RogueEffects.json", "\"005000002\""}},
        {"duplicate card",
         [](ShippedData& s) { s.cards.cardInfos[2]->ID = "card-black"; },
         {},
         {"CardInfoData.json", "\"card-black\""}},
        {"fewer than 18 story levels",
         [](ShippedData& s) { s.storyLevels.allLevelInfos.resize(17); },
         {},
         {"LevelJson/levels.json", "17 story levels", "18"}},
        {"perk of no rarity",
         [](ShippedData& s) { (*s.perks.rogueEffectInfos)[1]->Rare = 3; },
         {},
         {"RogueEffects.json", "rogueEffectInfos[1].Rare", "\"005000002\""}},
        {"troop file too short for the skill table",
         [](ShippedData& s) { s.troops.troopInfos.resize(19); },
         {},
         {"TroopJson/troopJson.json", "troopInfos[19]", "DG"}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the registry starts empty; its destructor then puts back the
        // folders of the surrounding fixture.
        DataFolders f;
        ShippedData s;
        if (c.records) c.records(s);
        s.Write(f.shipped.path());
        if (c.files) c.files(f);
        // This text contains none of the expected parts, so a start-up without an error fails the
        // checks below with a readable message.
        std::string error = "(no error)";
        try {
            LoadStaticData::RunStartupSequence();
        } catch (const data::DataError& e) {
            error = e.what();
        }
        for (const std::string& part : c.mentions)
            EXPECT_NE(error.find(part), std::string::npos) << c.what << ": " << error;
        // The sequence stopped there: the last steps (heroes, hero skill effects) never ran.
        EXPECT_TRUE(GameData::heroInfos.empty() && GameData::skillEffectList.empty()) << c.what;
    }
}

TEST_F(LoadingTest, TheStartUpComponentRunsOnceAndSurvivesSceneChanges) {
    // The files are written but Load is not called: the records must come from the component when
    // its scene is loaded.
    shipped.Write(folders.shipped.path());
    engine::World world;
    // The function runs at each load of the scene, so the second load tries to add another
    // component while the first is still alive.
    world.RegisterScene("H-BeginScence",
                        [](engine::World& w) { w.CreateObject("LoadStaticData").AddComponent<LoadStaticData>(); });
    world.RegisterScene("Other", [](engine::World&) {});
    world.LoadSceneNow("H-BeginScence");
    ASSERT_TRUE(LoadStaticData::instance);
    LoadStaticData* first = LoadStaticData::instance.get();
    // Holding the shared pointer keeps the record alive, so a reload could not place a new record
    // at the same address and still pass the comparison below.
    const auto troop = GameData::troopInfoList.front();

    world.LoadSceneNow("Other");
    ASSERT_TRUE(LoadStaticData::instance);
    world.LoadSceneNow("H-BeginScence");
    world.Step();
    EXPECT_EQ(LoadStaticData::instance.get(), first);
    EXPECT_EQ(GameData::troopInfoList.size(), 22u);
    EXPECT_EQ(GameData::troopInfoList.front(), troop);  // not reloaded
    int copies = 0;
    world.ForEachActive<LoadStaticData>([&](LoadStaticData&) { ++copies; });
    EXPECT_EQ(copies, 1);
}

// The game's own files, as shipped in assets/GameData.
TEST(ShippedGameData, LoadsCompletelyAndWritesTheSavedFiles) {
    // There is no fixture here, so the folders are redirected by hand. The start-up writes saved
    // files, and this folder keeps them out of the source assets.
    testdata::TempFolder saved;
    const std::string oldRoot = engine::Files::DataRoot(), oldWritable = engine::Files::WritableFolder();
    engine::Files::SetDataRoot(LANEBATTLE_SOURCE_ASSETS);
    engine::Files::SetWritableFolder(saved.str());
    data::SetLogSink(nullptr);
    LoadStaticData::RunStartupSequence();
    EXPECT_EQ(GameData::troopInfoList.size(), 22u);
    EXPECT_EQ(GameData::AllLevelInfoList.size(), 18u);
    EXPECT_EQ(GameData::AllRogueLevelInfoList.size(), 9u);
    EXPECT_EQ(GameData::troopIDToSkillInfoList.size(), 18u);
    EXPECT_EQ(GameData::RareRogueEffectInfos.size(), 3u);
    EXPECT_FALSE(GameData::heroInfos.empty());
    for (const std::string& id : GameData::heroInfos.front()->initCardList)
        EXPECT_TRUE(GameData::cardIdToInfo.contains(id)) << id;
    EXPECT_TRUE(testdata::fs::exists(saved.path() / "GameData/PlayerInfo.json"));
    EXPECT_TRUE(testdata::fs::exists(saved.path() / "GameData/SkillJson/Red/005.json"));
    // The checks above are EXPECTs, which carry on after a failure. An ASSERT would return early
    // and leave later tests with these folders and records.
    engine::Files::SetDataRoot(oldRoot);
    engine::Files::SetWritableFolder(oldWritable);
    GameData::Clear();
}

}  // namespace
