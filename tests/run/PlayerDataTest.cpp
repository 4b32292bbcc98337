/*
 * Checks the run state component against the static registry in GameData and against the saved
 * run. Each test starts with a filled registry and one component that has had its first frame,
 * then changes fields, resets or resumes, and compares. Many checks compare pointers, because it
 * matters which lists are shared. A new or reset run uses the registry's own perk pools, so taking
 * a perk changes the registry too, while a resumed run uses the lists of the saved record.
 */
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "data/LoadStaticData.h"
#include "engine/core/World.h"
#include "run/PlayerData.h"
#include "run/SavedRun.h"
#include "tests/data/DataFixture.h"

namespace {

using data::GameData;
using run::PlayerData;
namespace fs = std::filesystem;

// Keeps the order of the list, so a comparison with its result checks order as well as membership.
data::Strings Ids(const data::List<data::RogueEffectInfo>& list) {
    data::Strings out;
    for (const auto& perk : list) out.push_back(perk->ID);
    return out;
}

// GameData is static and outlives a test, and some tests take perks out of its lists, so the
// startup sequence runs again before each one.
class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the startup sequence reads the files written here, and the component
        // takes its pools and cards from the registry that the sequence fills.
        shipped.Write(folders.shipped.path());
        data::LoadStaticData::RunStartupSequence();
        run = &world.CreateObject("PlayerData").AddComponent<PlayerData>();
        world.Step();  // the first frame
    }
    // Makes a new record with just these two fields set, not the registry's record. The name lets
    // a test tell apart two troops with the same identifier.
    static data::Ptr<data::TroopInfo> Troop(const std::string& id, const std::string& name = {}) {
        auto troop = std::make_shared<data::TroopInfo>();
        troop->ID = id;
        troop->name = name;
        return troop;
    }

    testdata::DataFolders folders;
    testdata::ShippedData shipped;
    engine::World world;
    PlayerData* run = nullptr;
};

TEST_F(PlayerDataTest, ANewProcessStartsARunFromScratch) {
    EXPECT_EQ(PlayerData::instance.get(), run);
    EXPECT_EQ(run->playerCoins, 1000);
    EXPECT_EQ(run->playerTowerHp, 750.0f);
    EXPECT_EQ(run->gameLevel, 1);
    // An unused helper slot holds a record with this identifier rather than null, so the
    // identifier can be read without a null check.
    for (const auto& slot : *run->helperTroopInfoArray) EXPECT_EQ(slot->ID, "000000000");
    // The pools are the registry's rarity lists themselves.
    ASSERT_EQ(run->allEffectInfos.size(), 3u);
    // Compares addresses: a separate list with equal content would fail here.
    for (size_t r = 0; r < 3; ++r) EXPECT_EQ(run->allEffectInfos[r], GameData::RareRogueEffectInfos[r]);
    // The first hero's starting cards, once, as copies of the registry's cards.
    ASSERT_EQ(run->playerCardInfos->size(), 2u);
    EXPECT_EQ(run->playerCardInfos->at(0)->ID, "card-black");
    EXPECT_EQ(run->playerCardInfos->at(1)->ID, "card-red");
    // A different object from the registry's card, so a change to the run's card does not reach
    // the registry.
    EXPECT_NE(run->playerCardInfos->at(0), GameData::cardIdToInfo.at("card-black"));
    // The cards are filled once, not per frame: adding two in each of these three frames would
    // give 8.
    world.StepFrames(3);
    EXPECT_EQ(run->playerCardInfos->size(), 2u);
}

TEST_F(PlayerDataTest, ASecondRunStateDestroysItselfAndTheFirstSurvivesSceneChanges) {
    world.RegisterScene("Next", [](engine::World& w) { w.CreateObject("PlayerData").AddComponent<PlayerData>(); });
    // Differs from the starting 1000, so the check below can tell the first run state from a newly
    // made one.
    run->playerCoins = 4321;
    world.LoadSceneNow("Next");
    world.Step();
    ASSERT_TRUE(PlayerData::instance);
    EXPECT_EQ(PlayerData::instance.get(), run);
    EXPECT_EQ(run->playerCoins, 4321);
    int copies = 0;
    // Counts the components left after the step: the scene's own copy must be gone, not merely
    // unused.
    world.ForEachActive<PlayerData>([&](PlayerData&) { ++copies; });
    EXPECT_EQ(copies, 1);
}

TEST_F(PlayerDataTest, ResetStartsANewRunAndKeepsTheStartingPerks) {
    run->playerTroops.push_back(Troop("001000001"));
    run->enemyTroops.push_back(Troop("001000002"));
    run->curLevelID = "003000004";
    run->groundEffectID = "004000000";
    run->groundEffectInfo = GameData::GroundEffectIDToInfo.at("004000000");
    run->effectIDs->push_back("005000002");
    run->effectInfos->push_back(GameData::EffectIDToInfo.at("005000002"));
    run->beginEffectInfo.push_back(GameData::EffectIDToInfo.at("005004001"));
    run->credit = 50;
    run->playerCoins = 7;
    run->playerTowerHp = 10;
    run->shopLevel = 2;
    run->ifInShopScence = true;
    // Holding the old array keeps it alive, so the new one cannot get the same address and the
    // inequality below proves a replacement.
    const auto oldHelpers = run->helperTroopInfoArray;
    run->ResetPlayerData();

    EXPECT_EQ(run->playerTowerHp, 750.0f);
    EXPECT_EQ(run->curLevelID, "");
    EXPECT_EQ(run->playerCoins, 1000);
    EXPECT_TRUE(run->playerTroops.empty() && run->enemyTroops.empty());
    EXPECT_EQ(run->groundEffectID, "");
    EXPECT_EQ(run->groundEffectInfo, nullptr);
    EXPECT_TRUE(run->effectIDs->empty() && run->effectInfos->empty());
    // Zero after a reset, whereas a newly created component starts at level 1.
    EXPECT_EQ(run->gameLevel, 0);
    EXPECT_EQ(run->shopLevel, 0);
    EXPECT_EQ(run->credit, 0.0f);
    EXPECT_NE(run->helperTroopInfoArray, oldHelpers);
    for (const auto& slot : *run->helperTroopInfoArray) EXPECT_EQ(slot->ID, "000000000");
    EXPECT_FALSE(run->ifInShopScence);
    EXPECT_TRUE(run->playerCardInfos->empty());  // not refilled
    // The starting perks are the one list filled above that the reset leaves alone.
    EXPECT_EQ(run->beginEffectInfo.size(), 1u);
    for (size_t r = 0; r < 3; ++r) EXPECT_EQ(run->allEffectInfos[r], GameData::RareRogueEffectInfos[r]);
}

TEST_F(PlayerDataTest, ATakenPerkIsGoneFromTheRegistryAndFromLaterRuns) {
    // The pool and the registry's rarity list are one object, so this removal edits the registry.
    // The reset below takes the same list again and the perk stays away.
    run->TryRemoveEffect(0, "005000002");
    EXPECT_EQ(Ids(*GameData::RareRogueEffectInfos[0]), (data::Strings{"005004001", "005004005"}));
    run->ResetPlayerData();
    EXPECT_EQ(Ids(*run->allEffectInfos[0]), (data::Strings{"005004001", "005004005"}));
    // Every entry of that identifier goes; other pools and unknown identifiers change nothing.
    GameData::RareRogueEffectInfos[2]->push_back(GameData::EffectIDToInfo.at("005202004"));
    // The line above puts this perk in the pool a second time. Stopping at the first match would
    // leave one behind, but just the other perk remains.
    run->TryRemoveEffect(2, "005202004");
    EXPECT_EQ(Ids(*run->allEffectInfos[2]), (data::Strings{"005204007"}));
    run->TryRemoveEffect(1, "005000000");
    EXPECT_EQ(run->allEffectInfos[1]->size(), 1u);
    // Index 3 is one past the last of the three pools and is refused with an exception.
    EXPECT_THROW(run->TryRemoveEffect(3, "005000002"), data::DataError);
    // The registry's other members keep the perk.
    EXPECT_TRUE(GameData::EffectIDToInfo.contains("005000002"));
}

TEST_F(PlayerDataTest, ResumeTakesTheSavedRunsOwnLists) {
    run->curLevelID = "003010006";
    run->gameLevel = 6;
    run->playerTowerHp = 333;
    run->credit = 80;
    run->playerCoins = 5000;
    run->effectIDs->push_back("005101003");
    run->effectInfos->push_back(GameData::EffectIDToInfo.at("005101003"));
    // Takes the only perk of pool 1 before saving. The pool must come back empty, which shows that
    // resuming does not refill it from the registry.
    run->TryRemoveEffect(1, "005101003");
    run->ifInShopScence = true;
    (*run->helperTroopInfoArray)[4] = GameData::troopIDToInfo.at("001000002");
    run->playerTroops = {Troop("001000001", "DoubleBlade"), Troop("001001002", "Immortal")};
    run::SaveResumeData();

    // Wipes the live run, so the values checked below can come only from what was saved.
    run->ResetPlayerData();
    run->ResumePlayerData();
    // Bound after resuming, because resuming reads the file and can put another record in place.
    const data::ResumePlayerData& saved = *GameData::resumePlayerData;
    // The roster and the coins come back as they were saved.
    EXPECT_EQ(run->playerCoins, 5000);
    ASSERT_EQ(run->playerTroops.size(), 2u);
    EXPECT_EQ(run->playerTroops[0]->ID, "001000001");
    EXPECT_EQ(run->playerTroops[1]->name, "Immortal");
    EXPECT_EQ(run->curLevelID, "003010006");
    EXPECT_EQ(run->gameLevel, 6);
    EXPECT_EQ(run->playerTowerHp, 333.0f);
    EXPECT_EQ(run->credit, 80.0f);
    EXPECT_TRUE(run->ifInShopScence);
    EXPECT_EQ((*run->helperTroopInfoArray)[4]->ID, "001000002");
    // The same lists: a perk added to the run is in the saved record at once.
    EXPECT_EQ(run->effectIDs, saved.effectIDs);
    // Goes through the run's pointer into the shared list; the file itself stays as it was until
    // the next save.
    run->effectIDs->push_back("005000002");
    EXPECT_EQ(saved.effectIDs->back(), "005000002");
    EXPECT_EQ(run->effectInfos, saved.effectInfos);
    EXPECT_EQ(run->helperTroopInfoArray, saved.helperTroopIDArray);
    EXPECT_EQ(run->playerCardInfos, saved.playerCardInfos);
    ASSERT_EQ(run->allEffectInfos.size(), 3u);
    for (size_t r = 0; r < 3; ++r)
        EXPECT_EQ(run->allEffectInfos[r], saved.allEffectInfos.allEffectInfos[r]->rogueEffectInfos);
    EXPECT_TRUE(run->allEffectInfos[1]->empty());
    EXPECT_EQ(run->allEffectInfos[0]->size(), 3u);
}

TEST_F(PlayerDataTest, ResumingAnOldSaveWithoutPoolsStillGivesThreePools) {
    // Coins and a roster that the file below does not mention: leftovers of the current run would
    // show as 7000 coins or one troop.
    run->playerCoins = 7000;
    run->playerTroops = {Troop("001000001")};
    testdata::WriteFile(
        folders.SavedFile("ResumePlayerData.json"),
        R"({"resumePlayerData":{"ifHaveResumeData":true,"gameLevel":3,"allEffectInfos":{"allEffectInfos":[]}}})");
    run->ResumePlayerData();
    EXPECT_EQ(run->gameLevel, 3);
    ASSERT_EQ(run->allEffectInfos.size(), 3u);
    // Pool 2 must exist even though the file lists none, since a missing pool index throws.
    EXPECT_NO_THROW(run->TryRemoveEffect(2, "005204007"));
    EXPECT_EQ(run->helperTroopInfoArray->size(), 5u);
    EXPECT_EQ((*run->helperTroopInfoArray)[0]->ID, "000000000");
    // Written before the roster and the coins were kept: a new run's coins, no roster.
    EXPECT_EQ(run->playerCoins, 1000);
    EXPECT_TRUE(run->playerTroops.empty());
}

TEST_F(PlayerDataTest, RosterAndSkillLookUps) {
    EXPECT_EQ(run->GetPlayerTroop("001000001"), nullptr);
    EXPECT_FALSE(run->IfContainTroopInfo("001000001"));
    run->playerTroops = {Troop("001000003", "first"), Troop("001000001", "a"), Troop("001000001", "b")};
    ASSERT_NE(run->GetPlayerTroop("001000001"), nullptr);
    // Two troops share this identifier, named a and b: the first in roster order is returned.
    EXPECT_EQ(run->GetPlayerTroop("001000001")->name, "a");
    EXPECT_TRUE(run->IfContainTroopInfo("001000003"));
    EXPECT_FALSE(run->IfContainTroopInfo("001000002"));

    data::TroopInfo troop;
    troop.skillList = *GameData::DBSkillInfoList;
    EXPECT_TRUE(PlayerData::IfContainSkill(troop, "000001002"));
    EXPECT_FALSE(PlayerData::IfContainSkill(troop, "000002002"));
    run->GetRich();
    // The starting 1000 plus 10000.
    EXPECT_EQ(run->playerCoins, 11000);
}

}  // namespace
