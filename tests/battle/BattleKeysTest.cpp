// The battle from the keyboard and the mouse: a slot picked by its key deploys on the
// next click through the drag's own rules; Space, Esc and the hover tip.
#include <gtest/gtest.h>

#include "battle/BattleKeys.h"
#include "battle/BattleTimeline.h"
#include "engine/render/Draw.h"
#include "tests/battle/BattleFixture.h"

using battle::BattleKeys;
using engine::Key;

namespace {

// Drives the battle through the world's key and pointer input and reads the outcome from the
// BattleKeys component and the canvas. The input helpers queue their events and then step the
// world once, so the result can be checked as soon as they return.
class BattleKeysTest : public battletest::BattleTest {
protected:
    void StartWithKeys(const std::vector<std::string>& roster) {
        // Start has to run before the lookup, because the component is found in the scene it
        // builds.
        Start("002000001", roster);
        keys = world->FindObject("LaneCatcher")->GetComponent<BattleKeys>();
        ASSERT_NE(keys, nullptr);
    }
    void Press(Key k) {
        world->ui().keys().Press(k);
        world->Step();
    }
    // A click (press and release in place) at a lane point.
    void ClickLane(engine::Vec2 lane) {
        // The pointer takes screen coordinates, so the lane point is converted first.
        const engine::Vec2 at = battle::BattleBot::LaneToScreen(lane);
        // Down and up at one point before a single step make a click within one frame; a move in
        // between would make it a drag.
        world->ui().pointer().Down(at);
        world->ui().pointer().Up(at);
        world->Step();
    }
    void ClickButton(const std::string& path) {
        engine::GameObject* button = world->FindObject("Canvas")->Find(path);
        ASSERT_NE(button, nullptr) << path;
        // The centre comes from the placed rectangle, so the click follows the button if the
        // layout changes.
        const engine::Vec2 at = button->GetComponent<engine::UIImage>()->Placement()->rect.Center();
        world->ui().pointer().Down(at);
        world->ui().pointer().Up(at);
        world->Step();
    }
    // A path that is not on the canvas counts as not shown, and only the object's own flag is
    // read, not that of its parents. A check that something is hidden therefore needs a matching
    // check elsewhere that the same path can be shown.
    bool Shown(const std::string& path) {
        engine::GameObject* g = world->FindObject("Canvas")->Find(path);
        return g && g->activeSelf();
    }
    BattleKeys* keys = nullptr;
};

}  // namespace

TEST_F(BattleKeysTest, APickedSlotDeploysOnTheNextClickByTheDragsRules) {
    StartWithKeys({"001000001", "001000003"});  // cd 3 and 5
    // 3.1 s is past the first slot's cooldown of 3 but short of the second slot's 5.
    Seconds(3.1f);
    ASSERT_EQ(icons[0]->preparedCount(), 1);
    // Taken before the pick, so that the price is measured as a difference and not against a fixed
    // starting cost.
    const float cost = manager->cost;

    Press(Key::Digit1);
    EXPECT_EQ(keys->pickedSlot(), 0);
    EXPECT_TRUE(Shown("BattlePlayerTroopWindow/TroopIcon0/PickMark"));
    EXPECT_TRUE(Shown("AvailableRect")) << "the deployment area shows while the slot waits";
    ClickLane({-400, 0});
    EXPECT_EQ(icons[0]->deployedCount(), 1);
    EXPECT_EQ(manager->curPlayerCSM.size(), 1u);
    EXPECT_FLOAT_EQ(manager->cost, cost - icons[0]->thisTroopInfo->cost);
    EXPECT_FLOAT_EQ(manager->usedCost, icons[0]->thisTroopInfo->cost);
    EXPECT_FLOAT_EQ(world->time().timeScale, 1) << "as the end of a drag";
    EXPECT_EQ(keys->pickedSlot(), -1);
    EXPECT_FALSE(Shown("AvailableRect"));
    EXPECT_FALSE(keys->laneCatcher->raycastTarget) << "touch and drags reach the lane as before";

    // Outside the deployment area, and a slot still in its cooldown: nothing is deployed.
    Seconds(3.1f);
    Press(Key::Digit1);
    // The deployment rectangle ends at x = 0, so x = 200 lies to the right of it. The first slot's
    // deployed count stays at the 1 from the earlier click.
    ClickLane({200, 0});
    EXPECT_EQ(icons[0]->deployedCount(), 1);
    EXPECT_EQ(icons[0]->preparedCount(), 1) << "the unit goes back to wait";
    EXPECT_EQ(keys->pickedSlot(), -1);
    // About 6.2 s have gone by now, so the second slot's cooldown of 5 is over and it holds a
    // unit.
    Press(Key::Digit2);
    ASSERT_EQ(icons[1]->preparedCount(), 1);
    // The cost is emptied after the pick, so it is the click that gets refused and not the key.
    manager->cost = 0;
    ClickLane({-400, 0});
    EXPECT_EQ(icons[1]->deployedCount(), 0) << "short of cost";
    EXPECT_FLOAT_EQ(manager->cost, 0);

    // An empty slot cannot be picked; the same key twice lets go.
    Press(Key::Digit5);
    // Digit keys count from 1 and slots from 0: Digit5 means slot 4, which a roster of two leaves
    // empty.
    EXPECT_EQ(keys->pickedSlot(), -1);
    Press(Key::Digit1);
    Press(Key::Digit1);
    EXPECT_EQ(keys->pickedSlot(), -1);
    Press(Key::Digit1);
    Press(Key::Escape);
    EXPECT_EQ(keys->pickedSlot(), -1) << "Esc lets go of a pick first";
    EXPECT_FALSE(Shown("LeavePanel"));
}

TEST_F(BattleKeysTest, SpacePausesAndResumesEscBacksOutAndAsksBeforeLeaving) {
    StartWithKeys({"001000001"});
    Frames(5);
    Press(Key::Space);
    EXPECT_TRUE(Shown("PausePanel"));
    // The pause sets the time scale to 0, yet the world still steps and handles keys, which is
    // what lets the second Space end it.
    EXPECT_FLOAT_EQ(world->time().timeScale, 0);
    Press(Key::Digit1);
    EXPECT_EQ(keys->pickedSlot(), -1) << "no picking while paused";
    Press(Key::Space);
    EXPECT_FALSE(Shown("PausePanel"));
    EXPECT_FLOAT_EQ(world->time().timeScale, 1);
    Press(Key::Space);
    Press(Key::Escape);
    EXPECT_FALSE(Shown("PausePanel")) << "Esc closes the pause";
    EXPECT_FLOAT_EQ(world->time().timeScale, 1);

    // A scale other than 1 tells the two ways back apart: ending a pause gave 1 above, while
    // closing the leave question must bring back the 0.8 it found.
    world->time().timeScale = 0.8f;
    Press(Key::Escape);
    ASSERT_TRUE(Shown("LeavePanel"));
    EXPECT_FLOAT_EQ(world->time().timeScale, 0) << "the battle waits for the answer";
    Press(Key::Space);
    EXPECT_FALSE(Shown("PausePanel")) << "the question is in front";
    Press(Key::Escape);
    EXPECT_FALSE(Shown("LeavePanel"));
    EXPECT_FLOAT_EQ(world->time().timeScale, 0.8f) << "the time goes on as it went";

    Press(Key::Escape);
    // Staying closes the question without a quit request, so Esc has to open it again before the
    // other button can be tried.
    ClickButton("LeavePanel/StayButton");
    EXPECT_FALSE(Shown("LeavePanel"));
    EXPECT_FALSE(world->quitRequested());
    Press(Key::Escape);
    ClickButton("LeavePanel/LeaveButton");
    EXPECT_TRUE(world->quitRequested()) << "a battle started on its own has nowhere else to go";
}

TEST_F(BattleKeysTest, EscOnAResultWindowPressesItsContinue) {
    StartWithKeys({"001000001"});
    int continued = 0;
    // The handler is set through a free function and holds a reference to a local counter, so it
    // must be cleared before the test returns.
    battle::SetResultContinueHandler([&](engine::World&, battle::BattleManager&, bool won) {
        EXPECT_TRUE(won);
        ++continued;
    });
    manager->enemyTower->curHp = 0;
    // The result window opens two seconds after the tower falls; 2.5 s leaves a margin.
    Seconds(2.5f);
    ASSERT_NE(manager->shownResultWindow(), nullptr);
    Press(Key::Escape);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(Shown("LeavePanel"));
    battle::SetResultContinueHandler(nullptr);
}

TEST_F(BattleKeysTest, HoveringAnIconNamesItsTroopCostAndCooldown) {
    StartWithKeys({"001000001", "001000003"});
    const auto hover = [&](engine::Vec2 at) {
        world->ui().pointer().Move(at);
        world->Step();
    };
    engine::GameObject* tip = world->FindObject("TroopTip");
    ASSERT_NE(tip, nullptr);
    hover(IconOnScreen(*icons[1]));
    ASSERT_TRUE(tip->activeSelf());
    const auto& troop = *icons[1]->thisTroopInfo;
    const std::string text = tip->Find("Text")->GetComponent<engine::UIText>()->text;
    // Equality with Describe alone would hold whatever Describe returned, so the name, cost and
    // cooldown are looked up in the text as well.
    EXPECT_EQ(text, battle::TroopIconTip::Describe(*icons[1]));
    EXPECT_NE(text.find(troop.name), std::string::npos);
    EXPECT_NE(text.find("费用 " + battle::ShortestDecimal(troop.cost)), std::string::npos) << text;
    EXPECT_NE(text.find("冷却 " + battle::ShortestDecimal(troop.cd) + "秒"), std::string::npos) << text;
    // The pointer goes straight across with no stop in between, so the text has to change while
    // the tip stays open.
    hover(IconOnScreen(*icons[0]));
    EXPECT_TRUE(tip->activeSelf()) << "from one icon to the next";
    EXPECT_NE(tip->Find("Text")->GetComponent<engine::UIText>()->text.find(icons[0]->thisTroopInfo->name),
              std::string::npos);
    // The roster fills slots 0 and 1; icon 4 exists but has no troop.
    hover(IconOnScreen(*icons[4]));
    EXPECT_FALSE(tip->activeSelf()) << "an empty slot names nothing";
    hover(battle::BattleBot::LaneToScreen({-400, 0}));
    EXPECT_FALSE(tip->activeSelf());
}

TEST_F(BattleKeysTest, TheResultChartFollowsTowersAndUnitsOverTheBattle) {
    StartWithKeys({"001000001"});
    auto* timeline = manager->gameObject().GetComponent<battle::BattleTimeline>();
    ASSERT_NE(timeline, nullptr);
    Seconds(3.1f);
    DragAndDrop(*icons[0], {-400, 0});
    Seconds(10);
    manager->enemyTower->curHp = manager->enemyTower->maxHp * 0.4f;
    Seconds(1);
    const size_t before = timeline->samples().size();
    // The waits add up to 3.1 + 10 + 1 = 14.1 s; the tolerance of 3 samples takes up the frames
    // spent on set-up and on the drag.
    EXPECT_NEAR(static_cast<double>(before), 14.1 / battle::BattleTimeline::kSampleEvery, 3);
    const auto& s = timeline->samples();
    EXPECT_FLOAT_EQ(s.front().playerTower, 1);
    EXPECT_FLOAT_EQ(s.front().enemyTower, 1);
    // Towers are sampled as a share of their full hit points, so 0.4 of maxHp reads as about 0.4.
    EXPECT_NEAR(s.back().enemyTower, 0.4f, 0.05f);
    int mostPlayers = 0;
    // The peak is used because the troop may be dead again by the last sample.
    for (const auto& sample : s) mostPlayers = std::max(mostPlayers, sample.playerAlive);
    EXPECT_GE(mostPlayers, 1) << "the deployed troop is counted";

    manager->enemyTower->curHp = 0;
    Seconds(2.5f);
    ASSERT_NE(manager->shownResultWindow(), nullptr);
    const size_t atEnd = timeline->samples().size();
    EXPECT_FLOAT_EQ(timeline->samples().back().enemyTower, 0) << "the deciding frame is the last sample";
    Seconds(2);
    EXPECT_EQ(timeline->samples().size(), atEnd) << "nothing after the battle";

    // The chart beside the damage rows draws a line per side in each panel.
    auto* chart = manager->shownResultWindow()->Find("BattleChart")->GetComponent<battle::BattleChart>();
    ASSERT_NE(chart, nullptr);
    engine::DrawList list;
    chart->Draw(*chart->Placement(), list);
    int turned = 0;
    // A flat line has no rotation, so a turned rectangle stands for a change in value, such as the
    // enemy tower's drop from 1 to 0.4.
    for (const auto& c : list.commands) turned += c.kind == engine::DrawCommand::Kind::Rect && c.rotationDegrees != 0;
    EXPECT_GT(turned, 0) << "the lines slope somewhere";
    const auto chartRect = chart->Placement()->rect;
    const auto listRect =
        manager->shownResultWindow()->Find("DamageList")->GetComponent<engine::ScrollList>()->Placement()->rect;
    // The list's right edge may touch the chart's left edge but not pass it.
    EXPECT_LE(listRect.x + listRect.w, chartRect.x) << "beside the damage rows, not over them";
}
