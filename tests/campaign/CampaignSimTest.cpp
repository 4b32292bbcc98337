// lanebattle-sim --campaign: its options and its lines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/SimReport.h"
#include "campaign/CampaignBot.h"

namespace {

TEST(CampaignSim, TheCampaignNeedsNoLevelOrRosterAndTakesTheUsualOptions) {
    const char* argv[] = {"lanebattle-sim", "--campaign", "--difficulty", "3", "--seed", "4", "--json"};
    // The 7 counts the array's entries, program name included, and must follow any change to the
    // array.
    const battle::SimOptions o = battle::ParseSimOptions(7, argv);
    EXPECT_TRUE(o.campaign);
    EXPECT_EQ(o.difficulty, 3.0f);
    EXPECT_EQ(o.seed, 4u);
    EXPECT_TRUE(o.json);
    const char* without[] = {"lanebattle-sim", "--difficulty", "3"};
    EXPECT_THROW(battle::ParseSimOptions(3, without), std::invalid_argument) << "a single battle still needs --level";
}

TEST(CampaignSim, OneLinePerLevelInTextAndJson) {
    campaign::CampaignLevel level;
    level.level = "002001006";
    level.cleared = true;
    level.attempts = 3;
    // Both formats cut this to one decimal: the text prints 412.3s, and the JSON holds the number
    // 412.3, so its reader gets no more precision than the text's.
    level.gameSeconds = 412.345;
    level.roster = {"001001001", "001001002"};
    EXPECT_EQ(campaign::FormatCampaignLevel(level),
              "level 002001006 cleared attempts 3 game 412.3s roster 001001001,001001002");
    const auto j = nlohmann::json::parse(campaign::FormatCampaignLevelJson(level));
    EXPECT_EQ(j["level"], "002001006");
    EXPECT_EQ(j["result"], "cleared");
    EXPECT_EQ(j["attempts"], 3);
    EXPECT_DOUBLE_EQ(j["gameSeconds"].get<double>(), 412.3);
    // Only the flag changes, so the attempts and roster stay filled in on a failed level. The
    // spaces in the search make the result a word of its own in the line.
    level.cleared = false;
    EXPECT_NE(campaign::FormatCampaignLevel(level).find(" failed "), std::string::npos);
}

}  // namespace
