// The codex of the main menu, driven by pointer presses and keys on the real menu: what a
// fresh profile has met and what a profile that has seen every level has, the troop
// pages, the skills played by the troop itself, the perk catalogue, and closing it.
#include "campaign/Codex.h"
#include "campaign/SkillPreview.h"
#include "engine/services/Localization.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "tests/campaign/CampaignFixture.h"

namespace campaigntest {

namespace {

using campaign::CodexMet;

// The lookup result is dereferenced twice, once for the table's entry and once for the pointer
// stored there, with no check: the ID must exist and the game data must be loaded.
const data::TroopInfo& Troop(const std::string& id) { return **data::GameData::troopIDToInfo.find(id); }
const data::List<data::SkillInfo>& SkillsOf(const std::string& id) {
    return **data::GameData::troopIDToSkillInfoList.find(id);
}

}  // namespace

class CodexTest : public CampaignTest {
protected:
    void TearDown() override {
        // The language belongs to a shared object that outlives the world. Resetting it here, and
        // not at the end of a test, also covers a test that stops early on a failed assertion;
        // otherwise the Chinese texts expected elsewhere would come out in English.
        engine::Localization::Shared().SelectLanguage("zh");
        CampaignTest::TearDown();
    }
    // A profile that has opened every story level and unlocked every troop it can win.
    void PrepareProfile() {
        // Starts from the shipped JSON and changes only the unlock flags, so the saved files keep
        // their other fields. Call it before OpenGame, so that the game starts with these files in
        // place.
        auto shipped = [](const std::string& file) {
            return nlohmann::json::parse(engine::Files::ReadText(engine::Files::FindAsset("GameData/" + file)));
        };
        nlohmann::json levels = shipped("LevelJson/levels.json");
        for (auto& l : levels["allLevelInfos"]) l["ifUnlocked"] = true;
        WriteSaved("LevelJson/levels.json", levels.dump());
        nlohmann::json troops = shipped("TroopJson/troopJson.json");
        // The first 15 entries are the ordinary troops, five for each of three factions. The three
        // bosses are left alone, which is why the paging test expects them as met enemies and not
        // as unlocked.
        for (size_t i = 0; i < 15; ++i) troops["troopInfos"][i]["locked"] = 0;
        WriteSaved("TroopJson/troopJson.json", troops.dump());
    }
    // Presses the real menu button, so it works only while no other window covers the menu. The
    // reference belongs to the current world and must not be kept across another OpenGame.
    campaign::CodexWindow& OpenCodex() {
        player->Click("Buttons", "CodexBtn");
        return *player->Find("Canvas", "CodexWindow").GetComponent<campaign::CodexWindow>();
    }
    // Paths are relative to the codex window, and TextAt further needs a UIText on the object it
    // finds, since the component is used unchecked.
    engine::GameObject& At(const std::string& path) { return player->Find("Canvas", "CodexWindow/" + path); }
    std::string TextAt(const std::string& path) { return At(path).GetComponent<engine::UIText>()->text; }
    void Press(engine::Key key) {
        world->ui().keys().Press(key);
        // The step gives the window a frame in which to react to the key before the test looks at
        // it.
        player->Step();
    }
    // Ends in a slash so that child names can be appended directly.
    const std::string kDetail = "TroopsPage/TroopDetail/";
};

TEST_F(CodexTest, WhatIsMetComesFromTheSavedUnlocksOfTroopsAndLevels) {
    OpenGame();
    struct Case {
        const char* troop;
        CodexMet fresh;
    };
    const Case fresh[] = {
        {"001000001", CodexMet::Unlocked},  // the first troop comes with the game
        {"001000003", CodexMet::Enemy},     // an enemy of the first level, open from the start
        {"001000002", CodexMet::NotMet},    // first met in the second level
        {"001000000", CodexMet::NotMet},    // the black boss: only in the sixth level
        {"001002000", CodexMet::NotMet},
    };
    for (const Case& c : fresh) EXPECT_EQ(campaign::MetState(c.troop), c.fresh) << c.troop;

    (*data::GameData::LevelIdToInfo.find("002000006"))->ifUnlocked = true;
    (*data::GameData::troopIDToInfo.find("001002005"))->locked = 0;
    // The flags were changed in the loaded data with no reload in between, so MetState has to read
    // them at each call and not keep an earlier answer.
    EXPECT_EQ(campaign::MetState("001000000"), CodexMet::Enemy) << "its level is open now";
    // Only the sixth level's flag was changed, yet this troop has left NotMet too: one open level
    // is enough, even while the second is still closed.
    EXPECT_EQ(campaign::MetState("001000002"), CodexMet::Enemy);
    EXPECT_EQ(campaign::MetState("001002005"), CodexMet::Unlocked) << "unlocked without its level";
    // Neither change touched this troop, so unlocking 001002005 must not carry over to others of
    // its faction.
    EXPECT_EQ(campaign::MetState("001002004"), CodexMet::NotMet);
}

TEST_F(CodexTest, TheTroopTypesAreEachFactionsFiveThenItsBoss) {
    OpenGame();
    const std::vector<std::string> ids = campaign::CodexTroopIDs();
    ASSERT_EQ(ids.size(), 18u) << "no towers, no summoned units";
    const char* const bosses[] = {"001000000", "001001000", "001002000"};
    const char* const colours[] = {"black", "blue", "red"};
    for (size_t f = 0; f < 3; ++f) {
        // Each faction takes six places in a row with its boss at the end: for f = 1 the indices
        // run from 6 to 11, and index 11 is 001001000. The tests that name a troop by its index
        // rely on this order.
        for (size_t k = 0; k < 6; ++k) EXPECT_EQ(Troop(ids[6 * f + k]).color, colours[f]) << ids[6 * f + k];
        EXPECT_EQ(ids[6 * f + 5], bosses[f]);
    }
}

TEST_F(CodexTest, AFreshProfileSeesTwoTroopsAndTheRestAsLockedSilhouettes) {
    OpenGame();
    campaign::CodexWindow& codex = OpenCodex();
    ASSERT_TRUE(codex.gameObject().activeSelf());
    // An unlocked troop and one met as an enemy both count as met: here 001000001 and 001000003.
    EXPECT_EQ(TextAt("TroopsPage/Grid/MetCount"), "2 / 18");
    // A troop not met: its tile a silhouette with a "?", its page without a number.
    engine::GameObject& tile = At("TroopsPage/Grid/001000002");
    EXPECT_TRUE(tile.Find("Lock")->activeSelf());
    EXPECT_EQ(tile.Find("Icon")->GetComponent<engine::UIImage>()->color.r, 0);
    player->Click(tile);
    // The index counts from zero through the list of troop types, so 001000002 is 1 although its
    // page is the second.
    EXPECT_EQ(codex.shownTroop, 1);
    EXPECT_EQ(TextAt(kDetail + "Name"), "？？？");
    EXPECT_EQ(TextAt(kDetail + "State"), "尚未遇见");
    EXPECT_FALSE(At(kDetail + "Known").activeSelf()) << "no numbers, types or skills";
    EXPECT_TRUE(At(kDetail + "Unknown").activeSelf());
    EXPECT_TRUE(At(kDetail + "PortraitLock").activeSelf());
    // The skill row sits under Known, which is inactive for this troop. Pressing it must fail with
    // an error, because a press on something the player cannot see would otherwise pass unnoticed.
    EXPECT_THROW(player->Click(At(kDetail + "Known/Skill0")), engine::EngineError);

    // A troop met as an enemy shows everything, as an unlocked one does.
    player->Click(At("TroopsPage/Grid/001000003"));
    EXPECT_EQ(TextAt(kDetail + "Name"), Troop("001000003").name);
    EXPECT_EQ(TextAt(kDetail + "State"), "作为敌人遇见过");
    EXPECT_TRUE(At(kDetail + "Known").activeSelf());
    EXPECT_FALSE(At(kDetail + "PortraitLock").activeSelf());
    EXPECT_FALSE(At("TroopsPage/Grid/001000003/Lock").activeSelf());
}

TEST_F(CodexTest, ATroopsPageShowsItsNumbersTypesAndSkillsAndPlaysTheChosenSkill) {
    OpenGame();
    OpenCodex();
    const data::TroopInfo& troop = Troop("001000001");
    EXPECT_EQ(TextAt(kDetail + "Name"), troop.name);
    EXPECT_EQ(TextAt(kDetail + "State"), "已解锁，可以出战");
    const struct {
        const char* key;
        float value;
    } numbers[] = {{"Codex_Atk", troop.atk},
                   {"Codex_Hp", troop.hp},
                   {"Codex_Def", troop.def},
                   {"Codex_Speed", troop.speed},
                   {"Codex_AtkInterval", troop.atkInterval},
                   {"Codex_Cost", troop.cost},
                   {"Codex_Cd", troop.cd}};
    for (const auto& n : numbers) {
        char expected[32];
        // The %g format drops trailing zeros, so 20.0 reads 20 and 1.50 reads 1.5. The window's
        // text has to match that form exactly, as strings are compared and not numbers.
        std::snprintf(expected, sizeof expected, "%g", n.value);
        EXPECT_EQ(TextAt(kDetail + "Known/" + n.key), expected) << n.key;
    }
    EXPECT_EQ(TextAt(kDetail + "Known/Codex_Price"), std::to_string(troop.price));
    // "轻型" on a green badge.
    EXPECT_EQ(TextAt(kDetail + "Known/AtkType"), "轻型");
    EXPECT_EQ(At(kDetail + "Known/AtkTypeBadge").GetComponent<engine::UIImage>()->color, (engine::Color{0, 1, 0, 1}));

    // Every skill is listed, the locked ones marked so; the first plays at once.
    const auto& skills = SkillsOf("001000001");
    // The page has three skill rows, and the loop indexes the troop's list without a check, so
    // this troop must have at least three skills.
    for (size_t k = 0; k < 3; ++k) {
        const std::string row = kDetail + "Known/Skill" + std::to_string(k);
        EXPECT_EQ(TextAt(row + "/Name"), skills[k]->name);
        EXPECT_EQ(TextAt(row + "/Des"), skills[k]->skillDes);
        EXPECT_EQ(TextAt(row + "/State"), skills[k]->locked == 0 ? "已解锁" : "未解锁");
    }
    auto* preview = At(kDetail + "Known/SkillPreview").GetComponent<campaign::SkillPreview>();
    ASSERT_NE(preview->figure(), nullptr);
    EXPECT_EQ(preview->troopID(), "001000001");
    // The expected clip is looked up on the figure the preview itself shows, so the test holds no
    // clip names and follows the data if a skill gets another animation.
    EXPECT_EQ(preview->clip(), campaign::SkillClip(*preview->figure(), skills[0]->ID));
    player->Click(At(kDetail + "Known/Skill1"));
    EXPECT_EQ(preview->clip(), campaign::SkillClip(*preview->figure(), skills[1]->ID));
    // Without this, two skills sharing one clip would let the line above pass even if the press
    // had changed nothing.
    EXPECT_NE(preview->clip(), campaign::SkillClip(*preview->figure(), skills[0]->ID)) << "another clip";
    EXPECT_TRUE(At(kDetail + "Known/Skill1/Mark").activeSelf());
    EXPECT_FALSE(At(kDetail + "Known/Skill0/Mark").activeSelf());
    // Long enough for the clip to run through at least twice, which a clip that plays once and
    // stops would not do.
    player->Step(300);
    EXPECT_GE(preview->passes(), 2) << "the clip plays again and again";
}

TEST_F(CodexTest, APreparedProfilePagesThroughEveryTroopEachPlayingItsSkills) {
    PrepareProfile();
    OpenGame();
    campaign::CodexWindow& codex = OpenCodex();
    EXPECT_EQ(TextAt("TroopsPage/Grid/MetCount"), "18 / 18");
    auto* preview = At(kDetail + "Known/SkillPreview").GetComponent<campaign::SkillPreview>();
    for (int page = 0; page < 18; ++page) {
        const std::string& id = codex.troopIDs[static_cast<size_t>(page)];
        SCOPED_TRACE(id);
        EXPECT_EQ(TextAt(kDetail + "Page"), std::to_string(page + 1) + " / 18");
        EXPECT_EQ(TextAt(kDetail + "Name"), Troop(id).name);
        EXPECT_FALSE(At("TroopsPage/Grid/" + id + "/Lock").activeSelf());
        // Bosses are never unlocked: they are met in their colour's last level.
        const bool boss = id.substr(6) == "000";
        EXPECT_EQ(TextAt(kDetail + "State"), boss ? "作为敌人遇见过" : "已解锁，可以出战");
        ASSERT_NE(preview->figure(), nullptr);
        EXPECT_EQ(preview->troopID(), id);
        EXPECT_FALSE(preview->clip().empty());
        // Pressed at the end of each round, the last one included, so the eighteenth press leaves
        // page 18 and must arrive at index 0 again.
        player->Click(At(kDetail + "NextBtn"));
    }
    EXPECT_EQ(codex.shownTroop, 0) << "the pages go round";
    player->Click(At(kDetail + "PrevBtn"));
    EXPECT_EQ(TextAt(kDetail + "Page"), "18 / 18");
    // The window is on index 17 here, so Right crosses the end and Left crosses back: the keys
    // wrap round just as the buttons do.
    Press(engine::Key::Right);
    EXPECT_EQ(codex.shownTroop, 0);
    Press(engine::Key::Left);
    EXPECT_EQ(codex.shownTroop, 17);
}

TEST_F(CodexTest, ThePerkPageListsTheWholeCatalogueAndScrolls) {
    OpenGame();
    OpenCodex();
    player->Click(At("PerksTab"));
    EXPECT_TRUE(At("PerksPage").activeSelf());
    EXPECT_FALSE(At("TroopsPage").activeSelf());
    player->Step();
    size_t perks = 0;
    // A rarity without a list is a null pointer and counts as no perks.
    for (const auto& rarity : data::GameData::RareRogueEffectInfos) perks += rarity ? rarity->size() : 0;
    // Guards the count below: with an empty catalogue, zero rows would equal zero perks and prove
    // nothing.
    ASSERT_GT(perks, 20u);
    engine::GameObject& list = At("PerksPage/AllEffectsWindow/Scroll");
    EXPECT_EQ(list.Find("Content/Rows")->childCount(), static_cast<int>(perks));
    EXPECT_FALSE(At("PerksPage/AllEffectsWindow/CloseBtn").activeSelf()) << "the codex closes it";
    auto* scroll = list.GetComponent<engine::ScrollList>();
    ASSERT_GT(scroll->maxScroll(), 0) << "longer than the screen";
    player->Click(At("PerksPage/PerksDown"));
    const float down = scroll->scrollOffset();
    EXPECT_GT(down, 0);
    player->Click(At("PerksPage/PerksUp"));
    EXPECT_EQ(scroll->scrollOffset(), 0);
    // A finger dragging the list up scrolls it down.
    const engine::Vec2 centre = scroll->Placement()->rect.Center();
    auto& pointer = world->ui().pointer();
    pointer.Down(centre);
    player->Step();
    // Five moves of 60 upwards make 300, with a step after each so that the list sees a drag and
    // not one jump. The release is at the last position and adds nothing, so the offset should
    // equal the finger's path.
    for (int k = 1; k <= 5; ++k) {
        pointer.Move({centre.x, centre.y - 60.0f * static_cast<float>(k)});
        player->Step();
    }
    pointer.Up({centre.x, centre.y - 300});
    player->Step();
    EXPECT_NEAR(scroll->scrollOffset(), 300, 1);
    // The last perk can be scrolled into view.
    scroll->SetScrollOffset(1e6f);
    player->Step();
    // The offset asked for lies far past the end and has to be clamped to the maximum, not stored
    // as given.
    EXPECT_EQ(scroll->scrollOffset(), scroll->maxScroll());
    const auto* lastText =
        list.Find("Content/Rows")->GetChild(static_cast<int>(perks) - 1)->Find("Des")->GetComponent<engine::UIText>();
    ASSERT_NE(lastText, nullptr);
    const auto row = lastText->Placement();
    const auto box = scroll->Placement();
    ASSERT_TRUE(row && box);
    // Screen y grows downwards, so y + h is the bottom edge of each box. The 1 leaves room for
    // rounding.
    EXPECT_LE(row->rect.y + row->rect.h, box->rect.y + box->rect.h + 1) << "the last row inside the list";
}

TEST_F(CodexTest, EscAndTheBackButtonCloseItAndTheMenuAnswersAgain) {
    OpenGame();
    campaign::CodexWindow& codex = OpenCodex();
    EXPECT_THROW(player->Click("Buttons", "StoryBtn"), engine::EngineError) << "covered by the codex";
    Press(engine::Key::Escape);
    EXPECT_FALSE(codex.gameObject().activeSelf());
    player->Click("Buttons", "StoryBtn");
    EXPECT_TRUE(player->Find("Canvas", "BgStoryWindow").activeSelf());
    // The story window has to be closed first, or it would still be open over the menu when the
    // codex button is pressed next.
    player->Click("Canvas", "BgStoryWindow/CloseBtn");

    OpenCodex();
    // Leaves the codex on its perk page, so that opening on the troops again shows a reset and not
    // merely an unchanged tab.
    player->Click(At("PerksTab"));
    player->Click(At("BackBtn"));
    EXPECT_FALSE(codex.gameObject().activeSelf());
    OpenCodex();
    EXPECT_TRUE(At("TroopsPage").activeSelf()) << "it opens on the troops again";
    EXPECT_EQ(codex.shownTroop, 0);
}

TEST_F(CodexTest, ItsTextsFollowTheLanguage) {
    OpenGame();
    OpenCodex();
    // A troop not met is chosen because its name is a placeholder that gets translated, unlike the
    // real names checked further down.
    player->Click(At("TroopsPage/Grid/001000002"));
    EXPECT_EQ(TextAt("Title"), "图鉴");
    engine::Localization::Shared().SelectLanguage("en");
    // The codex stays open over the switch: one step must be enough for the texts already on
    // screen to change, without closing it or choosing the troop again.
    player->Step();
    EXPECT_EQ(TextAt("Title"), "Codex");
    EXPECT_EQ(TextAt(kDetail + "Name"), "???");
    EXPECT_EQ(TextAt(kDetail + "State"), "Not met yet");
    player->Click(At("TroopsPage/Grid/001000001"));
    EXPECT_EQ(TextAt(kDetail + "Name"), Troop("001000001").name) << "names are the game's own";
    EXPECT_EQ(TextAt(kDetail + "Known/AtkType"), "Light");
    EXPECT_EQ(TextAt(kDetail + "Known/Codex_AtkLabel"), "Attack");
    EXPECT_EQ(TextAt("TroopsPage/Grid/Row_blue"), "Blue faction");
}

}  // namespace campaigntest
