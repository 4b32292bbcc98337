/*
 * Plays whole battles with a scripted bot and checks the outcome, rewards, saved run and damage
 * statistics, for a winning and a losing game of each colour, and that a seed repeats its battle.
 * The win and loss tests go through Play, which runs in the fixture's own world so the manager can
 * be inspected afterwards. The seed test needs only the outcome lines. Profile, run and saved file
 * outlive a battle, so the win and loss tests reload the data before each colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "battle/BattleHud.h"
#include "battle/HeadlessBattle.h"
#include "tests/battle/BattleFixture.h"

using battle::BattleManager;
using battle::BotStyle;
using battletest::BattleTest;

namespace {

struct Colour {
    const char* name;
    const char* level;  // the colour's first run level
    std::vector<std::string> roster;
};

const Colour kColours[] = {
    {"black", "003001001", {"001000001", "001000002", "001000003", "001000004", "001000005"}},
    {"blue", "003002001", {"001001001", "001001002", "001001003", "001001004", "001001005"}},
    {"red", "003003001", {"001002001", "001002002", "001002003", "001002004", "001002005"}},
};

}  // namespace

class ScriptedBattle : public BattleTest {
protected:
    // The old world is destroyed before the new one is made, and the event table is cleared in
    // between, so no listener from the last battle hears this one.
    battle::BattleOutcome Play(const Colour& colour, BotStyle bot, float sceneCost) {
        world.reset();
        events::EventCenter::ClearEventTable();
        world = std::make_unique<engine::World>(7);
        battle::HeadlessSetup setup;
        setup.level = colour.level;
        setup.roster = colour.roster;
        setup.seed = 7;
        setup.bot = bot;
        setup.sceneCost = sceneCost;
        setup.timeLimit = 900;
        const battle::BattleOutcome out = battle::PlayHeadlessBattle(*world, setup);
        // The previous pointer belonged to the destroyed world, so it must be fetched again after
        // each battle.
        manager = BattleManager::instance.get();
        return out;
    }
    // Every troop of the statistics is one the battle could have had on its side.
    void ExpectStatisticsOfThisBattle(const Colour& colour) {
        // Damage is recorded by troop id, so a foreign id here would mean that damage was credited
        // to the wrong side.
        std::set<std::string> known(colour.roster.begin(), colour.roster.end());
        known.insert({"PlayerPor", "001002010", "001002011"});  // the tower, believers, spikes
        for (const auto& [id, amount] : manager->troopDealDamageDic) {
            EXPECT_TRUE(known.count(id)) << colour.name << ": " << id;
            EXPECT_GE(amount, 0);
        }
        EXPECT_GE(manager->playerCount, 0);
        EXPECT_GE(manager->enemyCount, 0);
    }
};

TEST_F(ScriptedBattle, EachColourWinsItsFirstRunLevelWithAStrongArmy) {
    for (const Colour& colour : kColours) {
        SCOPED_TRACE(colour.name);
        data::LoadStaticData::RunStartupSequence();
        // Read after the reload and before the battle, so the reward is checked as a difference of
        // 50.
        const int money = data::GameData::playerInfo->PlayerMoney;
        const battle::BattleOutcome out = Play(colour, BotStyle::Deploy, 200);
        ASSERT_EQ(out.result, "win");
        EXPECT_EQ(manager->shownResultWindow(), manager->BattleWinWindow.get());
        EXPECT_GT(out.unitsDeployed, 5);
        EXPECT_FLOAT_EQ(out.costSpent, manager->usedCost);
        // A beaten tower may be gone or still present with no health left; both count as
        // destroyed.
        EXPECT_FALSE(manager->enemyTower && manager->enemyTower->curHp > 0);
        ExpectStatisticsOfThisBattle(colour);
        // Rewards: coins of the first level, credit for what was left, profile money.
        EXPECT_EQ(run().playerCoins, 1000 + 1500);
        // The credit is rounded up: 12.3 cost left would give 5 * 12.3 + 100 = 161.5, so 162.
        EXPECT_FLOAT_EQ(run().credit, std::ceil(5 * manager->cost + 100));
        EXPECT_EQ(data::GameData::playerInfo->PlayerMoney, money + 50);
        // The saved run stands between stages, on a level of the second stage.
        const auto saved = nlohmann::json::parse(engine::Files::ReadText(SavedFile("ResumePlayerData.json")));
        const auto& record = saved["resumePlayerData"];
        EXPECT_EQ(record["ifInShopScence"], true);
        EXPECT_FLOAT_EQ(record["credit"].get<float>(), run().credit);
        bool secondStage = false;
        // The list is indexed from zero, so entry 1 is the second stage. The next level may be any
        // of that stage, so membership is checked instead of a fixed id.
        for (const auto& level : data::GameData::AllRogueLevelInfoList[1])
            secondStage = secondStage || level->ID == record["curLevelID"].get<std::string>();
        EXPECT_TRUE(secondStage) << record["curLevelID"];
        EXPECT_EQ(record["curLevelID"].get<std::string>(), run().curLevelID);
    }
}

TEST_F(ScriptedBattle, EachColourLosesWhenNothingIsDeployed) {
    for (const Colour& colour : kColours) {
        SCOPED_TRACE(colour.name);
        data::LoadStaticData::RunStartupSequence();
        // Removed beforehand, so that finding no file at the end proves that the loss wrote none.
        std::filesystem::remove(SavedFile("ResumePlayerData.json"));
        const int money = data::GameData::playerInfo->PlayerMoney;
        // Set to true so that the false expected below can only come from the defeat clearing it.
        data::GameData::resumePlayerData->ifHaveResumeData = true;
        const battle::BattleOutcome out = Play(colour, BotStyle::Passive, 0);
        ASSERT_EQ(out.result, "loss");
        EXPECT_EQ(manager->shownResultWindow(), manager->BattleLoseWindow.get());
        EXPECT_EQ(out.unitsDeployed, 0);
        EXPECT_FLOAT_EQ(manager->usedCost, 0);
        EXPECT_TRUE(manager->enemyTower && manager->enemyTower->curHp > 0);
        EXPECT_FALSE(manager->playerTower && manager->playerTower->curHp > 0);
        ExpectStatisticsOfThisBattle(colour);
        // The 1000 coins of a new run are unchanged; the win test expects 1500 more.
        EXPECT_EQ(run().playerCoins, 1000);
        EXPECT_FLOAT_EQ(run().credit, 0);
        EXPECT_EQ(data::GameData::playerInfo->PlayerMoney, money);
        EXPECT_FALSE(data::GameData::resumePlayerData->ifHaveResumeData);
        EXPECT_FALSE(run().ifInShopScence);
        EXPECT_FALSE(std::filesystem::exists(SavedFile("ResumePlayerData.json"))) << "a lost battle saves no run";
    }
}

// Seed 11 is played again after a battle with seed 12, so the match also shows that nothing left
// over from another battle changes the result.
TEST_F(BattleTest, TheSameSeedPlaysTheSameBattle) {
    battle::HeadlessSetup setup;
    setup.level = "003003001";
    setup.roster = kColours[2].roster;
    setup.seed = 11;
    const std::string first = battle::FormatOutcomeLine(battle::RunHeadlessBattle(setup));
    setup.seed = 12;
    const std::string other = battle::FormatOutcomeLine(battle::RunHeadlessBattle(setup));
    setup.seed = 11;
    const std::string again = battle::FormatOutcomeLine(battle::RunHeadlessBattle(setup));
    EXPECT_EQ(first, again);
    // Both lines are cut at the first space from index 5 on, so a difference in the opening part
    // of the line does not count as a different battle.
    EXPECT_NE(first.substr(first.find(' ', 5)), other.substr(other.find(' ', 5))) << "the seed moves the bot's drops";
}
