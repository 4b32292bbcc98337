// The proof that the story campaign is a game: from a fresh profile, the real scenes of
// the assembled game (as lanebattle-sim --campaign plays them) driven by pointer
// presses only, through all eighteen story levels.
#include "app/assembly/Assembly.h"
#include "campaign/CampaignBot.h"
#include "tests/campaign/CampaignFixture.h"

namespace campaigntest {

TEST_F(CampaignTest, EveryStoryLevelIsClearedThroughTheScreensAndTheProfileKeepsIt) {
    lanebattle::AssembleGame();
    engine::World w(1);
    campaign::RegisterCampaignScenes(w);
    campaign::CampaignSetup setup;
    setup.difficulty = 2;
    setup.seed = 1;
    const campaign::CampaignReport report = campaign::PlayCampaign(w, setup);

    ASSERT_EQ(report.levels.size(), 18u);
    for (const campaign::CampaignLevel& level : report.levels) {
        SCOPED_TRACE(level.level);
        EXPECT_TRUE(level.cleared);
        // The run's coins are what the wins since the last menu visit paid.
        EXPECT_EQ(level.coinsAfter, run::PlayerData::instance->InitCoins() + level.coinsExpected);
        EXPECT_LE(static_cast<int>(level.roster.size()), 4);
    }
    EXPECT_TRUE(report.finished) << "the thank-you window after the last level";

    // The saved profile: every story level open, every regular troop unlocked, the
    // bosses and special entries still locked, no profile money from story wins.
    const nlohmann::json levels = Saved("LevelJson/levels.json");
    ASSERT_TRUE(levels.is_object());
    ASSERT_EQ(levels["allLevelInfos"].size(), 18u);
    for (const auto& l : levels["allLevelInfos"]) EXPECT_TRUE(l["ifUnlocked"].get<bool>()) << l["ID"];
    const nlohmann::json troops = Saved("TroopJson/troopJson.json");
    ASSERT_TRUE(troops.is_object());
    int unlocked = 0;
    for (const auto& t : troops["troopInfos"]) {
        const std::string id = t["ID"];
        const bool special = id == "001000100" || id == "001100000" || id == "001002010" || id == "001002011" ||
                             id == "001000000" || id == "001001000" || id == "001002000";
        EXPECT_EQ(t["locked"].get<int>(), special ? 1 : 0) << id;
        unlocked += t["locked"].get<int>() == 0 ? 1 : 0;
    }
    EXPECT_EQ(unlocked, 15);
    const nlohmann::json profile = Saved("PlayerInfo.json");
    ASSERT_TRUE(profile.is_object());
    EXPECT_EQ(profile["playerInfo"]["PlayerMoney"].get<int>(), 0);
    EXPECT_EQ(profile["playerInfo"]["GameDifficuty"].get<float>(), 2.0f);
}

}  // namespace campaigntest
