#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "data/DataError.h"
#include "data/GameData.h"
#include "data/LoadStaticData.h"
#include "engine/core/World.h"
#include "tests/data/DataFixture.h"

namespace {

using data::GameData;
using data::LoadStaticData;
namespace fs = std::filesystem;

class SavesTest : public ::testing::Test {
protected:
    void SetUp() override { shipped.Write(folders.shipped.path()); }

    template <class T>
    void Save(const std::string& relative, const T& record) {
        testdata::WriteFile(folders.SavedFile(relative), data::ToJson(record));
    }
    template <class T>
    T ReadSaved(const std::string& relative) {
        return data::FromJson<T>(testdata::ReadFile(folders.SavedFile(relative)), relative, data::ReadMode::Shipped);
    }
    // The corrupt copies kept of a saved file, oldest first.
    std::vector<fs::path> CorruptCopies(const std::string& relative) {
        const fs::path file = folders.SavedFile(relative);
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) == 0)
                copies.push_back(entry.path());
        std::sort(copies.begin(), copies.end());
        return copies;
    }
    std::vector<int> Locks(const data::SharedList<data::SkillInfo>& skills) {
        std::vector<int> out;
        for (const auto& s : *skills) out.push_back(s->locked);
        return out;
    }

    testdata::DataFolders folders;
    testdata::ShippedData shipped;
};

TEST_F(SavesTest, FirstStartWritesTheProgressFilesFromTheShippedData) {
    LoadStaticData::RunStartupSequence();
    EXPECT_EQ(ToJson(ReadSaved<data::PlayerInfos>("PlayerInfo.json")), data::ToJson(shipped.profile));
    EXPECT_EQ(ToJson(ReadSaved<data::AllLevelInfos>("LevelJson/levels.json")), data::ToJson(shipped.storyLevels));
    // The troop file is written from the registry, whose troops have no skills.
    const auto troops = ReadSaved<data::TroopInfoList>("TroopJson/troopJson.json");
    ASSERT_EQ(troops.troopInfos.size(), 22u);
    EXPECT_EQ(troops.troopInfos[3]->locked, 1);
    EXPECT_TRUE(troops.troopInfos[3]->skillList.empty());

    // Skill files for the fifteen regular troops, by faction folder and troop number.
    int skillFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folders.SavedFile("SkillJson")))
        skillFiles += entry.is_regular_file();
    EXPECT_EQ(skillFiles, 15);
    EXPECT_EQ(ToJson(ReadSaved<data::SkillInfoList>("SkillJson/Blue/001.json")),
              data::ToJson(shipped.skills[6].second));
    EXPECT_EQ(ToJson(ReadSaved<data::SkillInfoList>("SkillJson/Red/005.json")),
              data::ToJson(shipped.skills[16].second));
    EXPECT_FALSE(fs::exists(folders.SavedFile("SkillJson/Black/000.json")));  // a boss: one of the last seven
    EXPECT_FALSE(fs::exists(folders.SavedFile("ResumePlayerData.json")));
    EXPECT_TRUE(GameData::saveProblems.empty());
}

TEST_F(SavesTest, ALevelOrTroopUnlockedInEitherIsUnlocked) {
    data::AllLevelInfos levels;
    for (bool unlocked : {false, true, false}) {  // shorter than the registry: the rest is not merged
        auto level = std::make_shared<data::LevelInfo>();
        level->ifUnlocked = unlocked;
        levels.allLevelInfos.push_back(level);
    }
    Save("LevelJson/levels.json", levels);
    data::TroopInfoList troops;
    for (int locked : {1, 1, 0, 1}) {
        auto troop = std::make_shared<data::TroopInfo>();
        troop->locked = locked;
        troops.troopInfos.push_back(troop);
    }
    Save("TroopJson/troopJson.json", troops);

    LoadStaticData::RunStartupSequence();
    const auto& l = GameData::AllLevelInfoList;
    EXPECT_TRUE(l[0]->ifUnlocked);   // unlocked in the shipped data, locked in the save
    EXPECT_TRUE(l[1]->ifUnlocked);   // unlocked in the save
    EXPECT_FALSE(l[2]->ifUnlocked);  // locked in both
    EXPECT_FALSE(l[3]->ifUnlocked);  // beyond the save: as shipped (locked)
    EXPECT_TRUE(l[6]->ifUnlocked);   // beyond the save: as shipped (unlocked)
    const auto& t = GameData::troopInfoList;
    EXPECT_EQ(t[0]->locked, 0);  // unlocked in the shipped data stays unlocked
    EXPECT_EQ(t[1]->locked, 0);
    EXPECT_EQ(t[2]->locked, 0);  // unlocked in the save
    EXPECT_EQ(t[3]->locked, 1);
    EXPECT_EQ(t[4]->locked, 1);  // beyond the save
    // Written back merged.
    EXPECT_TRUE(ReadSaved<data::AllLevelInfos>("LevelJson/levels.json").allLevelInfos[1]->ifUnlocked);
    EXPECT_EQ(ReadSaved<data::TroopInfoList>("TroopJson/troopJson.json").troopInfos[2]->locked, 0);
}

TEST_F(SavesTest, ASavedLevelOrTroopTheGameDoesNotKnowIsReportedOnceAndLeftOut) {
    data::AllLevelInfos levels;
    for (const auto& [id, unlocked] :
         std::vector<std::pair<std::string, bool>>{
             {"002000002", true},   // another level's entry at the first place: it speaks for its own level
             {"002999009", true},   // no such level
             {"002000003", true}})  // in its place
    {
        auto level = std::make_shared<data::LevelInfo>();
        level->ID = id;
        level->ifUnlocked = unlocked;
        levels.allLevelInfos.push_back(level);
    }
    Save("LevelJson/levels.json", levels);
    data::TroopInfoList troops;
    for (const auto& [id, locked] : std::vector<std::pair<std::string, int>>{{"001999999", 0}, {"001000004", 0}}) {
        auto troop = std::make_shared<data::TroopInfo>();
        troop->ID = id;
        troop->locked = locked;
        troops.troopInfos.push_back(troop);
    }
    Save("TroopJson/troopJson.json", troops);

    LoadStaticData::RunStartupSequence();
    LoadStaticData::RunStartupSequence();  // a second start-up in the same process says nothing more
    const auto unknown = [&](const std::string& id) {
        return std::count_if(folders.log.begin(), folders.log.end(), [&](const std::string& line) {
            return line.find("'" + id + "' ignored") != std::string::npos;
        });
    };
    EXPECT_EQ(unknown("002999009"), 1);
    EXPECT_EQ(unknown("001999999"), 1);
    const auto& l = GameData::AllLevelInfoList;
    EXPECT_TRUE(l[0]->ifUnlocked);  // as shipped
    EXPECT_TRUE(l[1]->ifUnlocked);  // 002000002, from the first entry
    EXPECT_TRUE(l[2]->ifUnlocked);  // 002000003
    EXPECT_FALSE(l[3]->ifUnlocked);
    EXPECT_EQ((*GameData::troopIDToInfo.find("001000004"))->locked, 0);  // found by its identifier
    EXPECT_EQ(GameData::troopInfoList[0]->locked, 0);
    EXPECT_EQ(GameData::troopInfoList[2]->locked, 1);
    // The write-back keeps every known entry and leaves the unknown ones out.
    const auto written = ReadSaved<data::AllLevelInfos>("LevelJson/levels.json").allLevelInfos;
    EXPECT_EQ(written.size(), GameData::AllLevelInfoList.size());
    EXPECT_TRUE(std::none_of(written.begin(), written.end(), [](const auto& w) { return w->ID == "002999009"; }));
}

TEST_F(SavesTest, SavedSkillLocksOverwriteTheShippedOnes) {
    data::SkillInfoList db = shipped.skills[0].second;  // shipped locks 0, 1, 1
    db.skillInfos = {std::make_shared<data::SkillInfo>(*db.skillInfos[0]),
                     std::make_shared<data::SkillInfo>(*db.skillInfos[1]),
                     std::make_shared<data::SkillInfo>(*db.skillInfos[2])};
    db.skillInfos[0]->locked = 1;
    db.skillInfos[1]->locked = 0;
    Save("SkillJson/Black/001.json", db);
    data::SkillInfoList shortList;  // fewer than three: only what both have
    shortList.skillInfos.push_back(std::make_shared<data::SkillInfo>());
    Save("SkillJson/Red/002.json", shortList);
    Save("SkillJson/Black/000.json", shortList);  // the black boss: merged though never written back
    testdata::WriteFile(folders.SavedFile("SkillJson/Black/100.json"), "not json");  // a troop without skills

    LoadStaticData::RunStartupSequence();
    EXPECT_EQ(Locks(GameData::DBSkillInfoList), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Locks(GameData::DISkillInfoList), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(Locks(GameData::STSkillInfoList), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(Locks(GameData::FSSkillInfoList), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(ReadSaved<data::SkillInfoList>("SkillJson/Black/001.json").skillInfos[1]->locked, 0);
    EXPECT_EQ(testdata::ReadFile(folders.SavedFile("SkillJson/Black/100.json")), "not json");  // never read
    EXPECT_TRUE(GameData::saveProblems.empty());
}

TEST_F(SavesTest, TheSavedProfileMergesAllButLanguageAndBossGuides) {
    data::PlayerInfos saved;
    data::PlayerInfo& p = *saved.playerInfo;
    p.ifTypeGuideShow = false;  // shipped true
    p.ifBlackGuideShow = false;
    p.ifBlueGuideShow = true;
    p.ifBlackBossGuideShow = false;  // boss guide: the shipped true stays
    p.ifRedBossGuideShow = true;     // the shipped false stays
    p.GameDifficuty = 3;
    p.IfGoldStartEffectUnlocked = true;
    p.IfPurpleStartEffectUnlocked = true;
    p.PlayerMoney = 480;
    p.LocalLanguage = 1;
    Save("PlayerInfo.json", saved);

    LoadStaticData::RunStartupSequence();
    const data::PlayerInfo& r = *GameData::playerInfo;
    EXPECT_FALSE(r.ifTypeGuideShow);
    EXPECT_FALSE(r.ifBlackGuideShow);
    EXPECT_TRUE(r.ifBlueGuideShow);
    EXPECT_TRUE(r.ifBlackBossGuideShow);
    EXPECT_FALSE(r.ifRedBossGuideShow);
    EXPECT_EQ(r.GameDifficuty, 3.0f);
    EXPECT_TRUE(r.IfGoldStartEffectUnlocked);
    EXPECT_TRUE(r.IfPurpleStartEffectUnlocked);
    EXPECT_FALSE(r.IfGreenStartEffectUnlocked);
    EXPECT_EQ(r.PlayerMoney, 480);
    EXPECT_EQ(r.LocalLanguage, 1) << "the language chosen in the settings survives the start";
    EXPECT_EQ(ReadSaved<data::PlayerInfos>("PlayerInfo.json").playerInfo->LocalLanguage, 1);
    EXPECT_EQ(ReadSaved<data::PlayerInfos>("PlayerInfo.json").playerInfo->PlayerMoney, 480);
}

TEST_F(SavesTest, AnUnreadableSavedFileIsMovedAsideAndStartUpGoesOn) {
    shipped.storyLevels.allLevelInfos[1]->ifUnlocked = true;  // the save unlocks level 2
    Save("LevelJson/levels.json", shipped.storyLevels);
    testdata::WriteFile(folders.SavedFile("PlayerInfo.json"), R"({"playerInfo":{"PlayerMoney":12)");
    testdata::WriteFile(folders.SavedFile("SkillJson/Blue/002.json"), R"({"skillInfos":[{"locked":"yes"}]})");

    ASSERT_NO_THROW(LoadStaticData::RunStartupSequence());
    ASSERT_EQ(GameData::saveProblems.size(), 2u);
    EXPECT_NE(GameData::saveProblems[0].find("PlayerInfo.json"), std::string::npos);
    EXPECT_NE(GameData::saveProblems[1].find("skillInfos[0].locked"), std::string::npos);
    EXPECT_EQ(std::count(folders.log.begin(), folders.log.end(), GameData::saveProblems[0]), 1);
    ASSERT_EQ(CorruptCopies("PlayerInfo.json").size(), 1u);
    EXPECT_EQ(testdata::ReadFile(CorruptCopies("PlayerInfo.json")[0]), R"({"playerInfo":{"PlayerMoney":12)");
    EXPECT_NE(GameData::saveProblems[0].find(CorruptCopies("PlayerInfo.json")[0].string()), std::string::npos);
    EXPECT_EQ(CorruptCopies("SkillJson/Blue/002.json").size(), 1u);
    // Going on as if the file were missing: shipped profile, fresh files written back.
    EXPECT_EQ(GameData::playerInfo->PlayerMoney, 0);
    EXPECT_EQ(ToJson(ReadSaved<data::PlayerInfos>("PlayerInfo.json")), data::ToJson(shipped.profile));
    // The other saved files still count.
    EXPECT_TRUE(GameData::AllLevelInfoList[1]->ifUnlocked);

    // Reported once: the next start finds nothing wrong.
    LoadStaticData::RunStartupSequence();
    EXPECT_TRUE(GameData::saveProblems.empty());
}

// Each corrupt save is kept aside, dated: the second no longer replaces the first, and
// only the newest few stay.
TEST_F(SavesTest, CorruptSavesAreKeptAsideNewestFew) {
    const size_t corruptions = GameData::kKeptCorruptCopies + 2;
    for (size_t k = 0; k < corruptions; ++k) {
        testdata::WriteFile(folders.SavedFile("PlayerInfo.json"), "{broken " + std::to_string(k));
        LoadStaticData::RunStartupSequence();
        ASSERT_EQ(GameData::saveProblems.size(), 1u);
    }
    const auto copies = CorruptCopies("PlayerInfo.json");
    ASSERT_EQ(copies.size(), GameData::kKeptCorruptCopies);
    for (size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(testdata::ReadFile(copies[i]), "{broken " + std::to_string(corruptions - copies.size() + i));
    // The game went on each time with a sound profile of its own.
    EXPECT_NO_THROW(ReadSaved<data::PlayerInfos>("PlayerInfo.json"));
}

// Saved values the game cannot use fall back to their defaults, reported once.
TEST_F(SavesTest, SavedValuesOutOfRangeFallBackToTheDefaultOnce) {
    struct Case {
        const char* file;
        std::string text;
        const char* key;
    };
    const Case cases[] = {
        {"PlayerInfo.json", R"({"playerInfo":{"GameDifficuty":7,"PlayerMoney":777}})", "playerInfo.GameDifficuty: 7"},
        {"PlayerInfo.json", R"({"playerInfo":{"GameDifficuty":2.5,"PlayerMoney":-40}})", "playerInfo.PlayerMoney: -40"},
        {"PlayerInfo.json", R"({"playerInfo":{"GameDifficuty":2.5,"LocalLanguage":9}})", "playerInfo.LocalLanguage: 9"},
        {"ResumePlayerData.json", R"({"resumePlayerData":{"ifHaveResumeData":true,"gameLevel":40}})",
         "resumePlayerData.gameLevel: 40"},
        {"ResumePlayerData.json", R"({"resumePlayerData":{"ifHaveResumeData":true,"playerTowerHp":-5}})",
         "resumePlayerData.playerTowerHp: -5"},
        {"ResumePlayerData.json", R"({"resumePlayerData":{"ifHaveResumeData":true,"credit":-1}})",
         "resumePlayerData.credit: -1"},
        {"ResumePlayerData.json", R"({"resumePlayerData":{"ifHaveResumeData":true,"playerCoins":-300}})",
         "resumePlayerData.playerCoins: -300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(folders.saved.path());
        testdata::WriteFile(folders.SavedFile(c.file), c.text);
        LoadStaticData::RunStartupSequence();
        ASSERT_EQ(GameData::saveProblems.size(), 1u);
        EXPECT_NE(GameData::saveProblems[0].find(c.file), std::string::npos) << GameData::saveProblems[0];
        EXPECT_NE(GameData::saveProblems[0].find(c.key), std::string::npos) << GameData::saveProblems[0];
        LoadStaticData::RunStartupSequence();
        EXPECT_TRUE(GameData::saveProblems.empty()) << "reported again: " << GameData::saveProblems[0];
    }
    // What stays usable stays: difficulty 7 became 2, the money is kept.
    testdata::WriteFile(folders.SavedFile("PlayerInfo.json"), cases[0].text);
    LoadStaticData::RunStartupSequence();
    EXPECT_EQ(GameData::playerInfo->GameDifficuty, 2.0f);
    EXPECT_EQ(GameData::playerInfo->PlayerMoney, 777);
    EXPECT_EQ(ReadSaved<data::PlayerInfos>("PlayerInfo.json").playerInfo->GameDifficuty, 2.0f);
    testdata::WriteFile(folders.SavedFile("ResumePlayerData.json"), cases[3].text);
    LoadStaticData::RunStartupSequence();
    EXPECT_EQ(GameData::resumePlayerData->gameLevel, 1);
    EXPECT_TRUE(GameData::resumePlayerData->ifHaveResumeData);
}

// An unknown key is kept for the write-back; nested 50,000 deep it used to overflow the
// stack of every executable at start-up.
TEST_F(SavesTest, ASaveNestedTooDeepIsMovedAsideInsteadOfCrashing) {
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    testdata::WriteFile(folders.SavedFile("PlayerInfo.json"),
                        R"({"playerInfo":{"PlayerMoney":12,"bag":)" + deep + "}}");
    testdata::WriteFile(folders.SavedFile("ResumePlayerData.json"), R"({"resumePlayerData":{"x":)" + deep + "}}");

    ASSERT_NO_THROW(LoadStaticData::RunStartupSequence());
    ASSERT_EQ(GameData::saveProblems.size(), 2u);
    for (const std::string& problem : GameData::saveProblems)
        EXPECT_NE(problem.find("nested deeper than 64 levels"), std::string::npos) << problem;
    EXPECT_NE(GameData::saveProblems[0].find("ResumePlayerData.json"), std::string::npos);
    EXPECT_NE(GameData::saveProblems[1].find("PlayerInfo.json"), std::string::npos);
    EXPECT_FALSE(fs::exists(folders.SavedFile("ResumePlayerData.json")));
    EXPECT_FALSE(GameData::resumePlayerData->ifHaveResumeData);
}

TEST_F(SavesTest, OlderAndNewerSavesLoseNothingOnWriteBack) {
    // A newer game stored keys this one does not know, at the top of a record and in it.
    testdata::WriteFile(
        folders.SavedFile("PlayerInfo.json"),
        R"({"playerInfo":{"PlayerMoney":90,"GameDifficuty":2.5,"heroLevel":4,"IfGoldStartEffectUnlocked":true}})");
    std::string levels = data::ToJson(shipped.storyLevels);
    const std::string mapKey = R"("MapPrefabPAth":"")";
    levels.replace(levels.find(mapKey), mapKey.size(), mapKey + R"(,"stars":3)");
    testdata::WriteFile(folders.SavedFile("LevelJson/levels.json"), levels);

    LoadStaticData::RunStartupSequence();
    EXPECT_TRUE(GameData::saveProblems.empty());
    // Missing keys took the record defaults (an older save), present ones were merged.
    EXPECT_EQ(GameData::playerInfo->PlayerMoney, 90);
    EXPECT_EQ(GameData::playerInfo->GameDifficuty, 2.5f);
    EXPECT_TRUE(GameData::playerInfo->IfGoldStartEffectUnlocked);
    EXPECT_FALSE(GameData::playerInfo->ifTypeGuideShow);
    // The unknown keys are written back.
    const std::string profile = testdata::ReadFile(folders.SavedFile("PlayerInfo.json"));
    EXPECT_NE(profile.find(R"("LocalLanguage":0,"heroLevel":4})"), std::string::npos) << profile;
    const std::string levelsBack = testdata::ReadFile(folders.SavedFile("LevelJson/levels.json"));
    EXPECT_NE(levelsBack.find(R"("MapPrefabPAth":"","stars":3})"), std::string::npos);
}

TEST_F(SavesTest, SavesAreWrittenWholeOrNotAtAll) {
    LoadStaticData::RunStartupSequence();
    for (const auto& entry : fs::recursive_directory_iterator(folders.saved.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // A write that cannot finish leaves the old file as it was and says which file.
    const std::string before = testdata::ReadFile(folders.SavedFile("PlayerInfo.json"));
    fs::create_directories(folders.SavedFile("PlayerInfo.json.tmp" + std::to_string(::getpid())));
    GameData::playerInfo->PlayerMoney = 999;
    try {
        GameData::SavePlayerInfos(GameData::playerInfo);
        ADD_FAILURE() << "the write should fail";
    } catch (const engine::EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("PlayerInfo.json"), std::string::npos);
    }
    EXPECT_EQ(testdata::ReadFile(folders.SavedFile("PlayerInfo.json")), before);
}

TEST_F(SavesTest, AnUnchangedFileIsNotRewritten) {
    LoadStaticData::RunStartupSequence();
    const auto inode = [&](const std::string& relative) {
        struct stat info {};
        ::stat(folders.SavedFile(relative).c_str(), &info);
        return info.st_ino;
    };
    const auto levels = inode("LevelJson/levels.json"), profile = inode("PlayerInfo.json");
    GameData::playerInfo->PlayerMoney = 5;  // only the profile changes
    GameData::SavePlayerInfos(GameData::playerInfo);
    GameData::SaveLevelInfos(GameData::AllLevelInfoList);
    EXPECT_EQ(inode("LevelJson/levels.json"), levels);
    EXPECT_NE(inode("PlayerInfo.json"), profile);
    EXPECT_EQ(ReadSaved<data::PlayerInfos>("PlayerInfo.json").playerInfo->PlayerMoney, 5);
}

TEST_F(SavesTest, SavingSkillsOfATroopWithoutSkillsNamesTheTroop) {
    LoadStaticData::RunStartupSequence();
    try {
        GameData::SaveSkillInfos("001000100");
        ADD_FAILURE() << "no skill list";
    } catch (const data::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("001000100"), std::string::npos);
    }
    GameData::troopIDToSkillInfoList.at("001001000")->at(0)->locked = 0;  // a boss skill bought
    GameData::SaveSkillInfos("001001000");
    EXPECT_EQ(ReadSaved<data::SkillInfoList>("SkillJson/Blue/000.json").skillInfos[0]->locked, 0);
}

}  // namespace
