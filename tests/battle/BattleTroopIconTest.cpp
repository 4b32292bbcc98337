/*
 * Exercises the deployment icons of a battle, checking both what the player reads on them and what
 * the battle manager records. An icon runs its cooldown, prepares a hidden unit and lets it be
 * dragged; the drop then either pays and hands the unit to the manager, or puts it back to wait.
 * The tests work on the world, manager and icons that Start or Build sets up, so one of these has
 * to come before anything else. Labels and preparation follow the battle's frames, so a changed
 * cost or price is read only after a Step.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderers.h"
#include "tests/battle/BattleFixture.h"

using battle::BattleTroopIcon;
using battletest::BattleTest;

namespace {

const engine::Color kGreen{0, 1, 0, 1};
// Lies strictly within the deployment area as the border test finds it: x between -750 and 0, y
// between -175 and 80.
const engine::Vec2 kInside{-400, 0};

// Needs at least one prepared unit, since front() of an empty list is undefined; callers assert
// preparedCount() first.
engine::GameObject& FirstPrepared(const BattleTroopIcon& icon) { return *icon.troopPrefabs.front(); }

}  // namespace

TEST_F(BattleTest, IconsTakeTheRosterInOrderAndEmptySlotsAreClear) {
    Start("002000001", {"001000003", "001000001"});
    // The number of icons does not follow the roster: two troops fill slots 0 and 1, and slot 2 is
    // checked as an empty one.
    ASSERT_EQ(icons.size(), 8u);
    EXPECT_TRUE(icons[0]->haveTroop);
    EXPECT_EQ(icons[0]->thisTroopInfo->ID, "001000003");
    EXPECT_EQ(icons[1]->thisTroopInfo->ID, "001000001");
    EXPECT_NE(icons[0]->thisTroopInfo, run().playerTroops[0]) << "the icon keeps a copy for this battle";
    EXPECT_EQ(icons[0]->maxTroopCount, 2);
    EXPECT_EQ(icons[0]->troopImg->image, icons[0]->thisTroopInfo->iconPath);
    EXPECT_FALSE(icons[2]->haveTroop);
    EXPECT_FLOAT_EQ(icons[2]->troopImg->color.a, 0);
    world->Step();
    EXPECT_EQ(icons[0]->cost->text, "cost:12");
    EXPECT_EQ(icons[0]->curCount->text, "*0");
    // Whole costs print without decimals, as 12 did, while a fraction keeps its digit.
    icons[0]->thisTroopInfo->cost = 7.5f;
    world->Step();
    EXPECT_EQ(icons[0]->cost->text, "cost:7.5");
}

TEST_F(BattleTest, CooldownRunsAtCdRateAndShowsRoundedSeconds) {
    Start("002000001", {"001000005"});  // cd 6
    BattleTroopIcon& icon = *icons[0];
    EXPECT_EQ(icon.readyText->text, "CD:6");
    // At rate 2 the 6 s cooldown takes 3 s: after 2.9 s it has counted 5.8 and nothing is
    // prepared, after 3.05 s it has counted 6.1.
    manager->cdRate = 2;
    Seconds(2.9f);
    EXPECT_EQ(icon.preparedCount(), 0);
    EXPECT_FALSE(icon.ifTroopReady);
    // rfind from position 0 tests only the prefix, so the remaining seconds are left open here.
    EXPECT_EQ(icon.readyText->text.rfind("CD:", 0), 0u);
    Seconds(0.15f);
    EXPECT_EQ(icon.preparedCount(), 1);
    EXPECT_TRUE(icon.ifTroopReady);
    EXPECT_EQ(icon.readyText->text, "准备就绪");
    EXPECT_EQ(icon.readyText->color, kGreen);
}

TEST_F(BattleTest, PreparesUpToTheMaximumOneUnitPerCooldownAndStopsCounting) {
    Start("002000001", {"001000001"});  // cd 3
    BattleTroopIcon& icon = *icons[0];
    icon.maxTroopCount = 3;
    // The extra 0.05 s carries through the waits that follow, so the checks at 3.05, 6.05 and 9.05
    // s each fall just after a cooldown ends.
    Seconds(3.05f);
    EXPECT_EQ(icon.preparedCount(), 1);
    Seconds(3.0f);
    EXPECT_EQ(icon.preparedCount(), 2);
    Seconds(3.0f);
    EXPECT_EQ(icon.preparedCount(), 3);
    // Time enough for two more units at 3 s each, so only the maximum of 3 can keep the count
    // where it is.
    Seconds(6.0f);
    EXPECT_EQ(icon.preparedCount(), 3);
    for (const auto& unit : icon.troopPrefabs) {
        EXPECT_FALSE(unit->activeSelf()) << "prepared units wait hidden";
        EXPECT_EQ(unit->transform().localPosition(), (engine::Vec2{1000, 1000}));
        // The root carries the position and the active flag, while layer and rigid body sit on its
        // first child.
        EXPECT_EQ(unit->GetChild(0)->layer(), engine::Layers::BeyondBattle);
        EXPECT_EQ(unit->GetChild(0)->GetComponent<engine::Rigidbody2D>()->bodyType, engine::BodyType::Static);
    }
    // With the maximum waiting, the clock stays at a full cooldown or more; the deployment below
    // has to bring it back near zero.
    const float heldCd = icon.cdTime;
    EXPECT_GE(heldCd, 3.0f);
    DragAndDrop(icon, kInside);
    EXPECT_EQ(icon.preparedCount(), 2);
    EXPECT_LT(icon.cdTime, 0.1f) << "a deployment restarts the cooldown";
    EXPECT_TRUE(icon.ifTroopReady) << "the two waiting units stay ready to drag";
    EXPECT_EQ(icon.readyText->text, "准备就绪");
}

TEST_F(BattleTest, ADropInsideDeploysPaysAndAnnouncesTheTroop) {
    Start("002000001", {"001000001"});
    BattleTroopIcon& icon = *icons[0];
    Seconds(3.05f);
    ASSERT_EQ(icon.preparedCount(), 1);
    // Taken before the drag, because a deployment removes the unit from the icon's list and would
    // leave FirstPrepared nothing to return.
    engine::Ref<engine::GameObject> unit(&FirstPrepared(icon));
    const float cost = manager->cost;
    BeginDrag(icon);
    EXPECT_TRUE(icon.isDraging);
    EXPECT_FLOAT_EQ(world->time().timeScale, 0.2f);
    EXPECT_TRUE(icon.AvailableRect->activeSelf());
    EXPECT_TRUE(unit->activeSelf());
    EXPECT_FLOAT_EQ(icon.troopImg->color.a, 0.4f);
    DragTo(kInside);
    EXPECT_EQ(unit->transform().localPosition(), kInside);
    Drop(kInside);
    EXPECT_FALSE(icon.isDraging);
    EXPECT_FLOAT_EQ(world->time().timeScale, 1);
    EXPECT_FALSE(icon.AvailableRect->activeSelf());
    EXPECT_EQ(unit->parent(), manager->playerTroops.get());
    EXPECT_FLOAT_EQ(unit->transform().localPosition().x, kInside.x);
    // The drop keeps its x but not its y: released at height 0, the unit stands at -130.
    EXPECT_FLOAT_EQ(unit->transform().localPosition().y, -130);
    EXPECT_EQ(unit->GetChild(0)->GetComponent<engine::Rigidbody2D>()->bodyType, engine::BodyType::Dynamic);
    EXPECT_NE(unit->GetChild(0)->layer(), engine::Layers::BeyondBattle);
    EXPECT_FLOAT_EQ(manager->cost, cost - 10);
    EXPECT_FLOAT_EQ(manager->usedCost, 10);
    EXPECT_EQ(manager->playerCount, 1);
    ASSERT_EQ(manager->curPlayerCSM.size(), 1u);
    EXPECT_EQ(&manager->curPlayerCSM[0]->unitRoot(), unit.get());
    EXPECT_TRUE(manager->curPlayerCSM[0]->intoBattle);
    EXPECT_EQ(icon.deployedCount(), 1);
}

TEST_F(BattleTest, DropsOnTheBordersOfTheDeploymentAreaCancel) {
    // One point on each edge (right, left, top, bottom) and one well outside. The bounds are
    // exclusive, so a drop exactly on an edge cancels.
    const engine::Vec2 borders[] = {{0, 0}, {-750, 0}, {-400, 80}, {-400, -175}, {200, 0}};
    for (engine::Vec2 at : borders) {
        // A new battle for each point, so cost, clock and waiting units start fresh and one drop
        // cannot colour the next.
        Start("002000001", {"001000001"});
        BattleTroopIcon& icon = *icons[0];
        Seconds(3.05f);
        ASSERT_EQ(icon.preparedCount(), 1);
        engine::Ref<engine::GameObject> unit(&FirstPrepared(icon));
        const float cost = manager->cost;
        DragAndDrop(icon, at);
        EXPECT_EQ(icon.preparedCount(), 1) << at.x << "," << at.y;
        EXPECT_FALSE(unit->activeSelf());
        EXPECT_EQ(unit->transform().localPosition(), (engine::Vec2{1000, 1000}));
        EXPECT_GT(icon.troopImg->color.a, 0.4f) << "the picture leaves its dragging look";
        EXPECT_FLOAT_EQ(manager->cost, cost);
        EXPECT_TRUE(manager->curPlayerCSM.empty());
        EXPECT_FLOAT_EQ(world->time().timeScale, 1);
    }
    Start("002000001", {"001000001"});
    Seconds(3.05f);
    // One unit inside the left edge at -750 and the top edge at 80.
    DragAndDrop(*icons[0], {-749, 79});
    EXPECT_EQ(manager->curPlayerCSM.size(), 1u) << "just inside the corner is inside";
}

TEST_F(BattleTest, ShortOfCostTheIconSaysSoAndCannotBeDragged) {
    Start("002000001", {"001000004"});  // cost 20, cd 7
    BattleTroopIcon& icon = *icons[0];
    manager->cost = 15;
    // Longer than the cooldown of 7, so from here on only the missing cost, 15 of 20, holds the
    // unit back.
    Seconds(7.1f);
    EXPECT_EQ(icon.readyText->text, "费用不足");
    EXPECT_EQ(icon.readyText->color, engine::Color::White());
    EXPECT_FALSE(icon.ifTroopReady);
    EXPECT_EQ(icon.preparedCount(), 0) << "no unit is prepared without the cost";
    BeginDrag(icon);
    EXPECT_FALSE(icon.isDraging);
    EXPECT_FALSE(icon.dragable);
    // Exactly the price is enough, and a single step prepares the unit because the cooldown has
    // already run out.
    manager->cost = 20;
    world->Step();
    EXPECT_EQ(icon.preparedCount(), 1);
    EXPECT_EQ(icon.readyText->text, "准备就绪");
    manager->cost = 19.5f;
    world->Step();
    EXPECT_EQ(icon.readyText->text, "费用不足") << "a waiting unit is not enough without the cost";
}

TEST_F(BattleTest, TheLabelsFollowTheIconRoundTheCycle) {
    Start("002000001", {"001000001"});  // cost 10, cd 3
    BattleTroopIcon& icon = *icons[0];
    Seconds(3.05f);
    ASSERT_EQ(icon.preparedCount(), 1);
    EXPECT_EQ(icon.readyText->text, "准备就绪");
    EXPECT_EQ(icon.curCount->text, "*1");
    DragAndDrop(icon, kInside);
    ASSERT_EQ(icon.preparedCount(), 0);
    world->Step();
    EXPECT_EQ(icon.readyText->text, "CD:3") << "the cooldown shows again after a deployment";
    EXPECT_EQ(icon.readyText->color, engine::Color::White());
    EXPECT_EQ(icon.curCount->text, "*0");
    // 1.2 s of the 3 leave 1.8, shown rounded as 2; the 2 s that follow bring the total to 3.2,
    // past the cooldown.
    Seconds(1.2f);
    EXPECT_EQ(icon.readyText->text, "CD:2");
    Seconds(2);
    EXPECT_EQ(icon.readyText->text, "准备就绪");
    EXPECT_EQ(icon.readyText->color, kGreen);
    EXPECT_EQ(icon.curCount->text, "*1");
    manager->cost = 5;
    world->Step();
    EXPECT_EQ(icon.readyText->text, "费用不足");
    EXPECT_EQ(icon.readyText->color, engine::Color::White());
    manager->cost = 50;
    world->Step();
    EXPECT_EQ(icon.readyText->text, "准备就绪");
    EXPECT_EQ(icon.readyText->color, kGreen);
    icon.thisTroopInfo->cost = 12;
    world->Step();
    EXPECT_EQ(icon.cost->text, "cost:12");
    icon.thisTroopInfo->cost = 10;
    world->Step();
    EXPECT_EQ(icon.cost->text, "cost:10");
}

TEST_F(BattleTest, CostFallingDuringADragCancelsTheDropAndRestoresTheClock) {
    Start("002000001", {"001000001"});
    BattleTroopIcon& icon = *icons[0];
    Seconds(3.05f);
    BeginDrag(icon);
    DragTo(kInside);
    // The drag began with enough cost, so this proves that the price of 10 is checked again at the
    // drop.
    manager->cost = 5;  // spent elsewhere meanwhile
    Drop(kInside);
    EXPECT_TRUE(manager->curPlayerCSM.empty());
    EXPECT_EQ(icon.preparedCount(), 1);
    EXPECT_FLOAT_EQ(world->time().timeScale, 1);
    EXPECT_FALSE(icon.isDraging);
    EXPECT_FALSE(icon.AvailableRect->activeSelf());
    EXPECT_FALSE(icon.dragable);
}

TEST_F(BattleTest, DeathSupplicantsWithTheirFirstSkillWaitFiveAtATime) {
    Start("002002001", {"001002001"});
    EXPECT_EQ(icons[0]->maxTroopCount, 5);
    // Build is used here so that the skill can be struck from the roster before the first Step;
    // the icon then settles on 3 waiting units instead of 5.
    Build("002002001", {"001002001"});
    auto& skills = run().playerTroops[0]->skillList;
    std::erase_if(skills, [](const auto& s) { return s->ID == "000201001"; });
    world->Step();
    EXPECT_EQ(icons[0]->maxTroopCount, 3);
}

TEST_F(BattleTest, AClickStrengthensTheTroopOnlyWhileATowerSacrificeWaits) {
    Start("002000001", {"001000001"});
    BattleTroopIcon& icon = *icons[0];
    const float hp = icon.thisTroopInfo->hp, atk = icon.thisTroopInfo->atk;
    const int children = icon.gameObject().childCount();
    // No sacrifice is waiting yet, so the call must leave hp and the count of strengthenings
    // alone.
    icon.EnhanceTroopBySacrifice();
    EXPECT_FLOAT_EQ(icon.thisTroopInfo->hp, hp);
    EXPECT_EQ(icon.enhanceTimes, 0);
    // Sets by hand the state of a waiting sacrifice: flag, amounts, reminder and slowed clock. The
    // click has to apply the amounts and undo the rest.
    manager->ifSacrificing = true;
    manager->sacrificeHp = 40;
    manager->sacrificeAtk = 6;
    manager->SacrificeReminder->gameObject().SetActive(true);
    world->time().timeScale = 0.2f;
    // A click (press and release without moving) reaches the icon.
    const engine::Vec2 at = IconOnScreen(icon);
    world->ui().pointer().Down(at);
    world->ui().pointer().Up(at);
    world->Step();
    EXPECT_FLOAT_EQ(icon.thisTroopInfo->hp, hp + 40);
    EXPECT_FLOAT_EQ(icon.thisTroopInfo->atk, atk + 6);
    EXPECT_EQ(icon.enhanceTimes, 1);
    EXPECT_EQ(icon.gameObject().childCount(), children + 1) << "a mark per strengthening";
    // The old child count is the index of the newly added last child. Its place is only bounded,
    // not fixed.
    const engine::Vec2 mark = icon.gameObject().GetChild(children)->transform().localPosition();
    EXPECT_TRUE(mark.x >= -45 && mark.x <= 44 && mark.y >= -45 && mark.y <= 44);
    EXPECT_FALSE(manager->ifSacrificing);
    EXPECT_FALSE(manager->SacrificeReminder->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(world->time().timeScale, 1);
    EXPECT_FLOAT_EQ(run().playerTroops[0]->hp, hp) << "the roster's own record is not changed";
}

TEST_F(BattleTest, DeployedUnitsTakeTheIconsNumbersAndSkillLevels) {
    Start("002000001", {"001000001"});
    BattleTroopIcon& icon = *icons[0];
    // Changed before the cooldown ends, so the unit is prepared after the icon's numbers were
    // raised.
    icon.thisTroopInfo->hp = 500;  // strengthened in this battle
    Seconds(3.05f);
    DragAndDrop(icon, kInside);
    ASSERT_EQ(manager->curPlayerCSM.size(), 1u);
    auto& am = *manager->curPlayerCSM[0]->attributeManager;
    EXPECT_FLOAT_EQ(am.hp, 500);
    for (const auto& skill : icon.thisTroopInfo->skillList) {
        // The digits from the seventh on give the slot in skillBits: "000201001" yields "001",
        // slot 1, which must hold that skill's level.
        const int slot = std::stoi(skill->ID.substr(6));
        EXPECT_EQ(am.skillBits[static_cast<size_t>(slot)], skill->skillLv) << skill->ID;
    }
    // An empty list would let the loop above pass without comparing anything.
    EXPECT_FALSE(icon.thisTroopInfo->skillList.empty()) << "the roster brings the unlocked skills";
}
