// The roguelike run as a player plays it, through the real scenes by pointer presses:
// one whole run, a run stopped at each save point and resumed from the save folder
// alone, and a saved run naming things the data no longer has.
#include <map>

#include "app/assembly/Assembly.h"

#include "battle/BattleManager.h"
#include "battle/BattleRules.h"
#include "battle/EnemyGenerateManager.h"
#include "campaign/HelperWindow.h"
#include "campaign/RunBot.h"
#include "campaign/RunHub.h"
#include "engine/ui/Widgets.h"
#include "tests/campaign/CampaignFixture.h"

namespace campaigntest {

namespace {

// What a saved run holds, read from the run state or from the saved file.
struct RunPicture {
    std::string level;
    int gameLevel = 0;
    float credit = 0, towerHp = 0;
    int coins = 0;
    bool inShop = false;
    std::vector<std::string> roster;  // each troop as its ID and its skills' IDs
    std::vector<std::string> perks;
    std::vector<std::pair<std::string, int>> helpers;
    std::vector<size_t> pools;
    bool operator==(const RunPicture&) const = default;
};

std::string RosterEntry(const data::TroopInfo& troop) {
    std::string entry = troop.ID;
    for (const auto& skill : troop.skillList) entry += "+" + skill->ID;
    return entry;
}

RunPicture FromRun(const run::PlayerData& r) {
    RunPicture p{r.curLevelID, r.gameLevel, r.credit, r.playerTowerHp, r.playerCoins, r.ifInShopScence, {},
                 *r.effectIDs, {},          {}};
    for (const auto& troop : r.playerTroops) p.roster.push_back(RosterEntry(*troop));
    for (const auto& slot : *r.helperTroopInfoArray) p.helpers.emplace_back(slot->ID, slot->helperNum);
    for (const auto& pool : r.allEffectInfos) p.pools.push_back(pool->size());
    return p;
}

RunPicture FromSave(const nlohmann::json& file) {
    const nlohmann::json& s = file["resumePlayerData"];
    RunPicture p{s["curLevelID"].get<std::string>(),
                 s["gameLevel"].get<int>(),
                 s["credit"].get<float>(),
                 s["playerTowerHp"].get<float>(),
                 s["playerCoins"].get<int>(),
                 s["ifInShopScence"].get<bool>(),
                 {},
                 {},
                 {},
                 {}};
    for (const auto& troop : s["playerTroops"]) {
        std::string entry = troop["ID"].get<std::string>();
        for (const auto& skill : troop["skillList"]) entry += "+" + skill["ID"].get<std::string>();
        p.roster.push_back(entry);
    }
    for (const auto& id : s["effectIDs"]) p.perks.push_back(id.get<std::string>());
    for (const auto& slot : s["helperTroopIDArray"])
        p.helpers.emplace_back(slot["ID"].get<std::string>(), slot["helperNum"].get<int>());
    for (const auto& pool : s["allEffectInfos"]["allEffectInfos"]) p.pools.push_back(pool["rogueEffectInfos"].size());
    return p;
}

}  // namespace

class RunTest : public CampaignTest {
protected:
    campaign::RunReport Play(campaign::RunSetup setup) {
        lanebattle::AssembleGame();  // the game as lanebattle-sim --run plays it
        OpenGame(false, setup.seed);
        return campaign::PlayRun(*world, setup);
    }
};

TEST_F(RunTest, AWholeRunIsPlayedFromAFreshProfileAndPaysWhatItsWinsPay) {
    campaign::RunSetup setup;
    const campaign::RunReport report = Play(setup);
    ASSERT_FALSE(report.stages.empty());
    for (size_t k = 0; k < report.stages.size(); ++k) {
        SCOPED_TRACE(report.stages[k].level);
        EXPECT_EQ(report.stages[k].stage, static_cast<int>(k) + 1);
        EXPECT_EQ(report.stages[k].won, k + 1 < report.stages.size() || report.won);
    }
    EXPECT_EQ(report.cleared, report.won ? 9 : static_cast<int>(report.stages.size()) - 1);
    // Past the first between-levels scene the shop was used: perks bought or mercenaries hired.
    if (report.stages.size() >= 2) {
        const campaign::RunStage& last = report.stages.back();
        EXPECT_GT(last.perks + last.helpers, 0);
    }
    // Profile money: every won stage pays the difficulty's coins, saved with the profile.
    const nlohmann::json profile = Saved("PlayerInfo.json");
    ASSERT_FALSE(profile.is_null());
    EXPECT_EQ(profile["playerInfo"]["PlayerMoney"].get<int>(), report.cleared * battle::WinProfileMoney(2));
    // The run is over: nothing left to resume.
    const nlohmann::json saved = Saved("ResumePlayerData.json");
    ASSERT_FALSE(saved.is_null());
    EXPECT_FALSE(saved["resumePlayerData"]["ifHaveResumeData"].get<bool>());
}

// The battle's menu button clears the run's level at once, and the battle still plays
// the rest of that frame: an enemy generator that reaches for its next group then must
// not lose the level.
TEST_F(RunTest, TheMenuButtonOfARunBattleLeavesForTheMenuWhileAGroupIsBeingGathered) {
    campaign::RunSetup setup;
    setup.stopAt = [](const std::string& at) { return at == "battle started"; };
    ASSERT_TRUE(Play(setup).stopped);
    battle::BattleManager* manager = battle::BattleManager::instance.get();
    ASSERT_TRUE(manager && manager->enemyGenerateManager);
    // A group released: the next frame gathers the next one.
    player->StepUntil(
        [&] {
            const auto& generator = *manager->enemyGenerateManager;
            return generator.enemyi >= 0 && generator.tempEnemyIdGroups.empty();
        },
        "the first group released");
    EXPECT_NO_THROW(player->Click(player->Find("Canvas", "MenuButton")));
    EXPECT_NO_THROW(player->StepUntil([&] { return world->activeScene() == "H-BeginScence"; }, "the menu"));
    EXPECT_TRUE(Saved("ResumePlayerData.json")["resumePlayerData"]["ifHaveResumeData"].get<bool>());
}

// Each save point, the second time it is reached (the first stage behind; the start of the
// run once): the world is
// thrown away, a new one starts from the save folder, resumes, and the run state is the
// saved one; the run then plays on to its end.
class RunSavePointTest : public RunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RunSavePointTest, TheResumedRunIsTheSavedOneAndPlaysOn) {
    const std::string point = GetParam();
    int reached = 0;
    campaign::RunSetup setup;
    const int times = point == "run started" ? 1 : 2;
    setup.stopAt = [&](const std::string& at) { return at == point && ++reached == times; };
    const campaign::RunReport first = Play(setup);
    if (!first.stopped) GTEST_SKIP() << "the run ended before reaching '" << point << "' " << times << " times";
    const nlohmann::json saved = Saved("ResumePlayerData.json");
    ASSERT_FALSE(saved.is_null());
    ASSERT_TRUE(saved["resumePlayerData"]["ifHaveResumeData"].get<bool>());
    const RunPicture expected = FromSave(saved);
    // The battle is entered with a roster, and a won stage has paid its coins: both are
    // in the save, so the comparison below is about something.
    if (point == "battle started") {
        EXPECT_FALSE(expected.roster.empty());
    }
    if (point == "stage won") {
        EXPECT_GT(expected.coins, run().InitCoins());
    }

    player.reset();
    world.reset();  // the process ends here; only the save folder is left
    campaign::RunSetup again;
    again.resume = true;
    again.seed = 7;
    bool checked = false;
    again.stopAt = [&](const std::string& at) {
        if (at == "run started" && !checked) {
            checked = true;
            RunPicture now = FromRun(run());
            EXPECT_EQ(now, expected);
        }
        return false;
    };
    const campaign::RunReport resumed = Play(again);
    EXPECT_TRUE(checked);
    ASSERT_FALSE(resumed.stages.empty());
    EXPECT_TRUE(resumed.won || !resumed.stages.back().won) << "played on to a final window or a loss";
    for (const std::string& line : log) EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(EverySavePoint, RunSavePointTest,
                         ::testing::Values("run started", "battle started", "stage won", "between stages"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(RunTest, ASavedRunNamingUnknownThingsIsReportedOnceAndResumedWithoutThem) {
    campaign::RunSetup setup;
    int reached = 0;
    setup.stopAt = [&](const std::string& at) { return at == "between stages" && ++reached == 2; };
    const campaign::RunReport first = Play(setup);
    if (!first.stopped) GTEST_SKIP() << "the run ended before its second between-levels scene";
    nlohmann::json saved = Saved("ResumePlayerData.json");
    const std::string profileBefore = Saved("PlayerInfo.json").dump();
    auto& s = saved["resumePlayerData"];
    nlohmann::json perk = s["allEffectInfos"]["allEffectInfos"][0]["rogueEffectInfos"][0];
    perk["ID"] = "005999999";
    s["effectIDs"].push_back("005999999");
    s["effectInfos"].push_back(perk);
    nlohmann::json slot = s["helperTroopIDArray"][0];
    slot["ID"] = "001099999";
    slot["helperNum"] = 3;
    s["helperTroopIDArray"][4] = slot;
    // A roster troop and a skill of a known troop that the data no longer has.
    nlohmann::json troop = slot;
    troop["helperNum"] = 0;
    troop["skillList"] = nlohmann::json::array();
    nlohmann::json known = troop;
    known["ID"] = "001000001";
    known["skillList"].push_back({{"ID", "000999999"}});
    s["playerTroops"] = nlohmann::json::array({troop, known});
    WriteSaved("ResumePlayerData.json", saved.dump());

    player.reset();
    world.reset();
    log.clear();
    campaign::RunSetup again;
    again.resume = true;
    bool checked = false;
    again.stopAt = [&](const std::string& at) {
        if (at != "run started" || checked) return false;
        checked = true;
        for (const auto& id : *run().effectIDs) EXPECT_NE(id, "005999999");
        for (const auto& p : *run().effectInfos) EXPECT_NE(p->ID, "005999999");
        EXPECT_EQ((*run().helperTroopInfoArray)[4]->ID, campaign::kOpenHelperSlotID);
        // The roster keeps the known troop, without the unknown skill.
        EXPECT_FALSE(run().IfContainTroopInfo("001099999"));
        const auto kept = run().GetPlayerTroop("001000001");
        EXPECT_TRUE(kept && kept->skillList.empty());
        return true;
    };
    Play(again);
    ASSERT_TRUE(checked);
    std::map<std::string, int> named;
    for (const std::string& line : log)
        for (const char* id : {"005999999", "001099999", "000999999"})
            if (line.find(id) != std::string::npos) ++named[id];
    EXPECT_EQ(named["005999999"], 1);
    EXPECT_EQ(named["001099999"], 1);  // named once, for the mercenary slot and the roster
    EXPECT_EQ(named["000999999"], 1);
    EXPECT_NE(player->Find("Canvas", "Notice").GetComponent<engine::UIText>()->text.find("005999999"),
              std::string::npos);
    EXPECT_EQ(Saved("PlayerInfo.json").dump(), profileBefore);
}

}  // namespace campaigntest
