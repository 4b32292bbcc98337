// The preparation window: its troop rows on screen, and the skill details of its roster
// slots, opened and closed by pointer presses on the slots' buttons.
#include "campaign/LevelPrepareWindow.h"
#include "campaign/SkillDetailWindow.h"
#include "engine/ui/Widgets.h"
#include "tests/campaign/CampaignFixture.h"

namespace campaigntest {

namespace {

// The list is the game's own loaded data, not a copy, so a flag changed through it is what the
// windows then read.
data::List<data::SkillInfo>& SkillsOf(const std::string& troop) {
    return **data::GameData::troopIDToSkillInfoList.find(troop);
}
// Opens exactly the first `open` skills of the troop.
void OpenSkills(const std::string& troop, size_t open) {
    const auto& skills = SkillsOf(troop);
    // Sets every flag both ways, so skills that were open beyond the count are locked again: with
    // open = 2 and three skills the flags become 0, 0, 1. Call it after OpenGame, when the data is
    // loaded, and before the details are shown.
    for (size_t k = 0; k < skills.size(); ++k) skills[k]->locked = k < open ? 0 : 1;
}

}  // namespace

class PrepareWindowTest : public CampaignTest {
protected:
    // Menu -> story levels -> black -> level 1 -> these troops into the roster.
    void Prepare(std::initializer_list<const char*> troops) {
        player->Click("Buttons", "LevelBtn");
        player->Click("SelectLevelWindow", "LevelOption_black/Layer1");
        // The first press on the colour starts its tab opening. The level buttons can be pressed
        // only after this cover has gone inactive, so the helper waits for that and not for a
        // fixed number of steps.
        engine::GameObject& cover = player->Find("SelectLevelWindow", "LevelOption_black/Layer1");
        player->StepUntil([&] { return !cover.activeSelf(); }, "the tab opening");
        player->Click("SelectLevelWindow", "LevelOption_black/Levels/002000001");
        // The presses fill the roster in the order given, so the first ID lands in slot 0 and the
        // second in slot 1. Each troop must already be unlocked to have an icon to press.
        for (const char* id : troops) player->Click("LevelPrepareWindow", std::string("SelectableIconContent/") + id);
    }
    engine::GameObject& Slot(int i) {
        return player->Find("LevelPrepareWindow", "PlayerTroopIcon" + std::to_string(i));
    }
    engine::GameObject& Details() { return player->Find("LevelPrepareWindow", "HSkillDetialWIndow"); }
    campaign::HSkillDetialWIndow& Window() { return *Details().GetComponent<campaign::HSkillDetialWIndow>(); }
    engine::GameObject& Panel(int k) { return *Window().skillDetials[static_cast<size_t>(k)]; }
    // The child order within a panel matters to these tests: 0 is the picture, 1 the description
    // and 2 the name.
    std::string PanelText(int k, int child) { return Panel(k).GetChild(child)->GetComponent<engine::UIText>()->text; }
};

TEST_F(PrepareWindowTest, ASlotsSkillButtonLaysOutOnePanelPerOpenSkill) {
    struct Case {
        size_t open;
        std::vector<float> at;  // x of each shown panel
    };
    // Panels stand 600 apart and are centred on 0 as a group: two give -300 and 300, three give
    // -600, 0 and 600. With no open skill the window still opens, but shows no panel.
    const Case cases[] = {{0, {}}, {1, {0}}, {2, {-300, 300}}, {3, {-600, 0, 600}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("open skills: " + std::to_string(c.open));
        // Each case gets a new game, so the roster is empty and the window closed whatever the
        // case before left behind.
        OpenGame();
        OpenSkills("001000001", c.open);
        Prepare({"001000001"});
        EXPECT_FALSE(Details().activeSelf()) << "closed until asked for";
        EXPECT_FALSE(player->Find("LevelPrepareWindow", "PlayerTroopIcon1/ShowBtn").activeSelf())
            << "an empty slot has no details to show";
        player->Click("LevelPrepareWindow", "PlayerTroopIcon0/ShowBtn");
        ASSERT_TRUE(Details().activeSelf());
        const auto& skills = SkillsOf("001000001");
        for (int k = 0; k < 3; ++k) {
            const bool shown = static_cast<size_t>(k) < c.at.size();
            EXPECT_EQ(Panel(k).activeSelf(), shown) << "panel " << k;
            if (!shown) continue;
            EXPECT_FLOAT_EQ(Panel(k).transform().localPosition().x, c.at[static_cast<size_t>(k)]) << "panel " << k;
            EXPECT_EQ(Panel(k).GetChild(0)->GetComponent<engine::UIImage>()->image, skills[k]->prefabPath);
            EXPECT_EQ(PanelText(k, 1), skills[k]->skillDes);
            EXPECT_EQ(PanelText(k, 2), skills[k]->name);
        }
    }
}

TEST_F(PrepareWindowTest, TheHideButtonFollowsTheSlotShownAndClosesTheWindow) {
    OpenGame();
    // Different numbers of open skills make the change of slot visible: the list must grow from
    // one entry to three, and the third panel must appear.
    OpenSkills("001000001", 1);
    OpenSkills("001000002", 3);
    (*data::GameData::troopIDToInfo.find("001000002"))->locked = 0;
    Prepare({"001000001", "001000002"});

    player->Click("LevelPrepareWindow", "PlayerTroopIcon0/ShowBtn");
    EXPECT_TRUE(player->Find("LevelPrepareWindow", "PlayerTroopIcon0/HideBtn").activeSelf());
    EXPECT_EQ(PanelText(0, 2), SkillsOf("001000001")[0]->name);
    // The second slot's button takes over: its skills, its hide button alone.
    player->Click("LevelPrepareWindow", "PlayerTroopIcon1/ShowBtn");
    // The window is shared by the slots, so at most one hide button may be up: the one of the slot
    // being described.
    EXPECT_FALSE(player->Find("LevelPrepareWindow", "PlayerTroopIcon0/HideBtn").activeSelf());
    EXPECT_TRUE(player->Find("LevelPrepareWindow", "PlayerTroopIcon1/HideBtn").activeSelf());
    EXPECT_EQ(Window().skillInfos.size(), 3u);
    EXPECT_EQ(PanelText(2, 2), SkillsOf("001000002")[2]->name);
    EXPECT_FLOAT_EQ(Panel(2).transform().localPosition().x, 600);

    player->Click("LevelPrepareWindow", "PlayerTroopIcon1/HideBtn");
    EXPECT_FALSE(Details().activeSelf());
    EXPECT_FALSE(player->Find("LevelPrepareWindow", "PlayerTroopIcon1/HideBtn").activeSelf());
    // Closing clears the list and resets the panels as well as hiding them. The third panel stood
    // at 600 a moment ago and has to be at 0 again, so that the next opening starts from the same
    // state.
    EXPECT_TRUE(Window().skillInfos.empty());
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(Panel(k).activeSelf());
        EXPECT_FLOAT_EQ(Panel(k).transform().localPosition().x, 0) << "back in the middle";
    }
    // Open again, then send the described troop back: the details of a troop no longer
    // in the slot close with it.
    player->Click("LevelPrepareWindow", "PlayerTroopIcon0/ShowBtn");
    // Removing the troop in slot 0 moves 001000002 down from slot 1. Slot 0 therefore keeps a
    // button for showing details, while slot 1 becomes empty and loses its own.
    player->Click("LevelPrepareWindow", "PlayerTroopIcon0/DeleteBtn");
    EXPECT_FALSE(Details().activeSelf());
    EXPECT_FALSE(player->Find("LevelPrepareWindow", "PlayerTroopIcon0/HideBtn").activeSelf());
    EXPECT_TRUE(player->Find("LevelPrepareWindow", "PlayerTroopIcon0/ShowBtn").activeSelf())
        << "the second troop moved up into the first slot";
    EXPECT_FALSE(player->Find("LevelPrepareWindow", "PlayerTroopIcon1/ShowBtn").activeSelf());
}

TEST_F(PrepareWindowTest, EveryUnlockedTroopCanBePressedOnScreen) {
    OpenGame();
    // The troops are unlocked before the window is opened, so that its icon row is filled with all
    // fifteen.
    for (size_t i = 0; i < 15; ++i) data::GameData::troopInfoList[i]->locked = 0;
    Prepare({});
    engine::GameObject& row = player->Find("LevelPrepareWindow", "SelectableIconContent");
    ASSERT_EQ(row.childCount(), 15);
    const auto* label = player->Find("LevelPrepareWindow", "SelectableLabel").GetComponent<engine::UIText>();
    const float labelRight = label->Placement()->rect.x + label->Placement()->rect.w;
    for (int k = 0; k < row.childCount(); ++k) {
        const auto where = row.GetChild(k)->GetComponent<engine::UIImage>()->Placement();
        // An image may have no placement, and reading its rectangle then would be invalid, so the
        // test stops here in that case.
        ASSERT_TRUE(where);
        EXPECT_GE(where->rect.x, labelRight) << "icon " << k << " clear of the label";
        EXPECT_LE(where->rect.x + where->rect.w, engine::kReferenceWidth) << "icon " << k << " on the screen";
    }
    // The first and the last are pressed as a finger would: both join the roster.
    player->Click(*row.GetChild(0));
    player->Click(*row.GetChild(14));
    ASSERT_EQ(run().playerTroops.size(), 2u);
    // The roster keeps the order of the presses, so index 1 is the last icon's troop. Each icon
    // object is named after its troop's ID, which is what makes this comparison possible.
    EXPECT_EQ(run().playerTroops[1]->ID, row.GetChild(14)->name);
}

TEST_F(PrepareWindowTest, MoreThanThreeSkillsChangeNothing) {
    OpenGame();
    OpenSkills("001000001", 2);
    Prepare({"001000001"});
    player->Click("LevelPrepareWindow", "PlayerTroopIcon0/ShowBtn");
    campaign::HSkillDetialWIndow& window = Window();
    const auto& skills = SkillsOf("001000001");
    // Four entries are one more than there are panels. The list is written directly and starts
    // with skills[2], so a window that filled its panels anyway would show another description in
    // panel 0. Instead the layout for two skills must stay as it was: panels 0 and 1 shown, the
    // first at -300 with skills[0].
    window.skillInfos = {skills[2], skills[1], skills[0], skills[2]};
    window.ShowSkillDetials();
    EXPECT_TRUE(Panel(0).activeSelf());
    EXPECT_TRUE(Panel(1).activeSelf());
    EXPECT_FALSE(Panel(2).activeSelf());
    EXPECT_FLOAT_EQ(Panel(0).transform().localPosition().x, -300);
    EXPECT_EQ(PanelText(0, 1), skills[0]->skillDes) << "the panels keep what they showed";
}

}  // namespace campaigntest
