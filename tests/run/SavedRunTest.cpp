/*
 * Follows a run from the live component into the record in GameData and its file, and back. Saving
 * builds a new set of pools from the run and writes the file; clearing writes a file that offers
 * no resume; loading replaces the record only when the file can be read. The tests parse the file
 * themselves, so they check what was written and not just what is in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/DataError.h"
#include "data/GameData.h"
#include "data/LoadStaticData.h"
#include "engine/core/World.h"
#include "run/PlayerData.h"
#include "run/SavedRun.h"
#include "tests/data/DataFixture.h"

namespace {

using data::GameData;
namespace fs = std::filesystem;

class ResumeSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        shipped.Write(folders.shipped.path());
        data::LoadStaticData::RunStartupSequence();
        run = &world.CreateObject("PlayerData").AddComponent<run::PlayerData>();
        world.Step();  // first frame
    }
    template <class T>
    T ReadSaved(const std::string& relative) {
        // Parses the file anew on each call, independent of the record that GameData holds.
        return data::FromJson<T>(testdata::ReadFile(folders.SavedFile(relative)), relative, data::ReadMode::Shipped);
    }

    testdata::DataFolders folders;
    testdata::ShippedData shipped;
    engine::World world;
    run::PlayerData* run = nullptr;
};

TEST_F(ResumeSaveTest, SavingTwiceLeavesExactlyThePoolsOfTheSecondSave) {
    run->curLevelID = "003000002";
    run->gameLevel = 2;
    run->playerTowerHp = 640;
    run->credit = 120;
    run->effectIDs->push_back("005000002");
    run->effectInfos->push_back(GameData::EffectIDToInfo.at("005000002"));
    run->ifInShopScence = true;
    (*run->helperTroopInfoArray)[1] = GameData::troopIDToInfo.at("001001002");
    run::SaveResumeData();
    // Between the saves pool 0 goes from 3 perks to 2 and pool 2 from 2 to 1.
    run->TryRemoveEffect(0, "005000002");
    run->TryRemoveEffect(2, "005204007");
    run::SaveResumeData();

    const auto file = ReadSaved<data::ResumePlayerDatas>("ResumePlayerData.json");
    const data::ResumePlayerData& saved = *file.resumePlayerData;
    EXPECT_TRUE(saved.ifHaveResumeData);
    EXPECT_EQ(saved.curLevelID, "003000002");
    EXPECT_EQ(saved.gameLevel, 2);
    EXPECT_EQ(saved.playerTowerHp, 640.0f);
    EXPECT_EQ(saved.credit, 120.0f);
    EXPECT_TRUE(saved.ifInShopScence);
    EXPECT_EQ(*saved.effectIDs, (data::Strings{"005000002"}));
    EXPECT_EQ((*saved.helperTroopIDArray)[1]->ID, "001001002");
    EXPECT_EQ(saved.playerCardInfos->size(), 2u);
    // Pools appended to those of the first save would make six.
    ASSERT_EQ(saved.allEffectInfos.allEffectInfos.size(), 3u);
    std::vector<size_t> sizes;
    for (const auto& pool : saved.allEffectInfos.allEffectInfos) sizes.push_back(pool->rogueEffectInfos->size());
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 1, 1}));

    // The record: new lists for the perks, the run's own array and cards.
    const data::ResumePlayerData& record = *GameData::resumePlayerData;
    // A perk the run gains later is not in the record until the next save. Helpers and cards are
    // shared, so changes to those show in the record at once.
    EXPECT_NE(record.effectIDs, run->effectIDs);
    EXPECT_EQ(record.helperTroopIDArray, run->helperTroopInfoArray);
    EXPECT_EQ(record.playerCardInfos, run->playerCardInfos);
    EXPECT_NE(record.allEffectInfos.allEffectInfos[0]->rogueEffectInfos, run->allEffectInfos[0]);
}

TEST_F(ResumeSaveTest, ClearingOffersNothingToResumeAndLoadingReadsTheFile) {
    run->gameLevel = 5;
    run::SaveResumeData();
    GameData::ClearResumeData();
    EXPECT_FALSE(ReadSaved<data::ResumePlayerDatas>("ResumePlayerData.json").resumePlayerData->ifHaveResumeData);
    // Clearing also puts a new record in memory: the level is back at its default of 1, not the
    // saved 5.
    EXPECT_EQ(GameData::resumePlayerData->gameLevel, 1);

    run::SaveResumeData();
    // An empty record in memory, so the 5 below can come only from the file.
    GameData::resumePlayerData = std::make_shared<data::ResumePlayerData>();
    GameData::LoadResumePlayerData();
    EXPECT_EQ(GameData::resumePlayerData->gameLevel, 5);
    EXPECT_TRUE(GameData::resumePlayerData->ifHaveResumeData);

    // Missing: the record stays; unreadable: moved aside, the record stays.
    fs::remove(folders.SavedFile("ResumePlayerData.json"));
    // Holds the record itself, so the checks below compare identity and would notice an equal
    // replacement.
    const auto kept = GameData::resumePlayerData;
    GameData::LoadResumePlayerData();
    EXPECT_EQ(GameData::resumePlayerData, kept);
    // A JSON object cut off after its opening brace, which cannot be parsed.
    testdata::WriteFile(folders.SavedFile("ResumePlayerData.json"), "{");
    GameData::LoadResumePlayerData();
    EXPECT_EQ(GameData::resumePlayerData, kept);
    bool keptAside = false;  // dated: "ResumePlayerData.json.corrupt-20261224-231501"
    // The end of the name depends on the time, so only the beginning is compared; one match is
    // enough.
    for (const auto& entry : fs::directory_iterator(folders.SavedFile("")))
        keptAside = keptAside || entry.path().filename().string().rfind("ResumePlayerData.json.corrupt-", 0) == 0;
    EXPECT_TRUE(keptAside);
    // Just the unreadable file is reported; a missing one is a normal state.
    EXPECT_EQ(GameData::saveProblems.size(), 1u);
}

TEST_F(ResumeSaveTest, WithoutARunStateSavingIsAnErrorAndWritesNothing) {
    // Leaves a file on disk, so the comparison at the end has content to protect.
    run::SaveResumeData();
    const std::string before = testdata::ReadFile(folders.SavedFile("ResumePlayerData.json"));
    // The object is gone after the step, and the fixture's run pointer dangles from then on:
    // nothing below may use it.
    world.Destroy(run->gameObject());
    world.Step();
    ASSERT_FALSE(run::PlayerData::instance);
    EXPECT_THROW(run::SaveResumeData(), data::DataError);
    EXPECT_EQ(testdata::ReadFile(folders.SavedFile("ResumePlayerData.json")), before);
}

}  // namespace
