/*
 * Checks that the battle's bars, labels, result rows and deploy spots show the values behind them.
 * Some tests build a small world with one canvas and wire the widget by hand; those on BattleTest
 * call Start with a level and a roster, then reach the windows through manager or
 * world->FindObject. UpdateCostBar, SetWindowData and UpdataDataScroll are checked straight after
 * the call, while the labels of a running battle are compared only after world->Step() has let
 * them catch up with the changed value.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/BattleComponents.h"
#include "battle/BattleHud.h"
#include "battle/CharacterPos.h"
#include "battle/CostBar.h"
#include "battle/TroopDamageWindow.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "tests/battle/BattleFixture.h"

using namespace engine;
using namespace battle;

namespace {

// The smallest scene a CostBar needs. costSlider and fill point at the same UIBar, so a test reads
// the bar's value and its fill colour from one object.
struct CostBarFixture {
    World world;
    GameObject& canvas = world.CreateObject("Canvas");
    CostBar* bar = nullptr;
    CostBarFixture() {
        canvas.AddComponent<Canvas>();
        GameObject& slider = world.CreateObject("CostSlider", &canvas);
        GameObject& text = world.CreateObject("CostText", &canvas);
        bar = &canvas.AddComponent<CostBar>();
        bar->costSlider = &slider.AddComponent<UIBar>();
        bar->fill = bar->costSlider;
        bar->costTxt = &text.AddComponent<UIText>();
    }
};

}  // namespace

// Halves round to the even neighbour: 50.5 shows 50 and 51.5 shows 52. The colour does not follow
// the printed number, as 50.5 and 50.4 both print 50 but only the second turns the bar red.
TEST(CostBarDisplay, RoundsHalvesToEvenAndTurnsRedAtFiftyOrLess) {
    struct Step {
        float cost;
        const char* text;
        bool red;
    };
    // One bar through a battle: red comes at 50.4 and stays when the cost rises again.
    const Step steps[] = {{90, "费用： 90", false},
                          {50.5f, "费用： 50", false},
                          {50.4f, "费用： 50", true},
                          {51.5f, "费用： 52", true},
                          {120, "费用： 120", true}};
    // One bar serves all steps, so their order matters: 51.5 and 120 are expected red only because
    // 50.4 came before them.
    CostBarFixture f;
    for (const Step& s : steps) {
        f.bar->UpdateCostBar(s.cost);
        EXPECT_EQ(f.bar->costTxt->text, s.text) << s.cost;
        EXPECT_FLOAT_EQ(f.bar->costSlider->value, s.cost);
        EXPECT_EQ(f.bar->costTxt->color == Color::Red(), s.red) << s.cost;
        EXPECT_EQ(f.bar->fill->fillColor == Color::Red(), s.red) << s.cost;
    }
}

TEST(CostBarDisplay, RedStartsJustBelowFiftyAndAHalf) {
    const float costs[] = {50, 50.49f, 12, 0};
    for (float cost : costs) {
        // A new bar for each cost, because red stays once set; on a shared bar the first cost
        // would colour it and the later checks would prove nothing.
        CostBarFixture f;
        f.bar->UpdateCostBar(cost);
        EXPECT_EQ(f.bar->costTxt->color, Color::Red()) << cost;
    }
    CostBarFixture f;
    f.bar->UpdateCostBar(50.5f);
    EXPECT_EQ(f.bar->costTxt->color, Color::White());
}

TEST(ResultRow, TemplateFillsBarsAndShortestNumbers) {
    RegisterBattleComponents();
    World world;
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& content = world.CreateObject("Content", &canvas);
    content.SetActive(false);  // rows are filled while their window is still hidden
    GameObject& row = world.Instantiate("Prefab/UI/TroopDamageWindow", &content);
    auto* window = row.GetComponent<TroopDamageWindow>();
    ASSERT_NE(window, nullptr);
    // After the icon come two pairs, each the full scale and then this troop's own number: 120
    // dealt on a bar of 300, 0 taken on a bar of 80.5.
    window->SetWindowData("Image/Troop/001000001", 300, 120, 80.5f, 0);
    EXPECT_EQ(window->troopIcon->image, "Image/Troop/001000001");
    EXPECT_FLOAT_EQ(window->dealDamageSlider->maxValue, 300);
    EXPECT_FLOAT_EQ(window->dealDamageSlider->value, 120);
    EXPECT_EQ(window->dealDamageNum->text, "120");
    EXPECT_FLOAT_EQ(window->getHurtSlider->maxValue, 80.5f);
    EXPECT_EQ(window->getHurtNum->text, "0");
    // activeSelf is the icon's own flag, so it can be true although Content above it is inactive.
    EXPECT_TRUE(window->troopIcon->gameObject().activeSelf());
    // Fills the same row a second time, so an empty path must switch off an icon that the first
    // call left on.
    window->SetWindowData("", 300, 12.25f, 80.5f, 80.5f);
    EXPECT_FALSE(window->troopIcon->gameObject().activeSelf()) << "no picture: no blank square";
    EXPECT_EQ(window->dealDamageNum->text, "12.25");
    EXPECT_EQ(window->getHurtNum->text, "80.5");
}

// ---- result windows and labels in a real battle scene ----

using battletest::BattleTest;

namespace {

// Rows in child order, which is the order the tests index them by. The pointers are borrowed from
// the content object and hold only as long as its children do.
std::vector<engine::GameObject*> Rows(const BattleEndWindow& window) {
    std::vector<engine::GameObject*> rows;
    for (const auto& child : window.content->children()) rows.push_back(child.get());
    return rows;
}

}  // namespace

// Rows keep the order in which damage was entered (120, 300, 80) and are not sorted by amount; the
// best value only sets the scale of the bars.
TEST_F(BattleTest, ResultRowsListDamageDealersScaledToTheBest) {
    Start("002000001", {"001000001"});
    manager->troopDealDamageDic.Add("001000001", 120);
    manager->troopDealDamageDic.Add("001000003", 300);
    manager->troopDealDamageDic.Add("PlayerPor", 80);  // the tower's strikes: the tower record's icon
    // Entered in another order than the damage dealt, so a row must find its damage taken by ID:
    // row 0 expects 90, not the 45 that comes first here.
    manager->troopGetHurtDic.Add("001000003", 45);
    manager->troopGetHurtDic.Add("001000001", 90);
    manager->troopGetHurtDic.Add("001000005", 500);  // took damage, dealt none: no row
    auto& window = *manager->BattleWinWindow->GetComponent<BattleEndWindow>();
    window.UpdataDataScroll();
    const auto rows = Rows(window);
    ASSERT_EQ(rows.size(), 3u);
    const float ys[] = {-90, -230, -370};
    for (size_t i = 0; i < 3; ++i) {
        // Each row sits 140 below the one before, starting at -90.
        EXPECT_EQ(rows[i]->transform().localPosition(), (engine::Vec2{-20, ys[i]}));
        EXPECT_EQ(rows[i]->transform().localScale(), (engine::Vec2{1, 1}));
    }
    auto row = [&](size_t i) { return rows[i]->GetComponent<TroopDamageWindow>(); };
    EXPECT_EQ(row(0)->troopIcon->image, (*data::GameData::troopIDToInfo.find("001000001"))->iconPath);
    EXPECT_FLOAT_EQ(row(1)->dealDamageSlider->value, row(1)->dealDamageSlider->maxValue)
        << "the best troop fills its bar";
    EXPECT_FLOAT_EQ(row(0)->dealDamageSlider->maxValue, 300);
    // The scale for damage taken is 500, from the troop that has no row of its own.
    EXPECT_FLOAT_EQ(row(0)->getHurtSlider->maxValue, 500);
    EXPECT_EQ(row(0)->getHurtNum->text, "90");
    EXPECT_EQ(row(2)->troopIcon->image, (*data::GameData::troopIDToInfo.find("001000100"))->iconPath);
    EXPECT_TRUE(row(2)->troopIcon->gameObject().activeSelf());
    EXPECT_EQ(row(2)->getHurtNum->text, "0");
    // The height fits 150 per row less 50: three rows give 400, and the empty list in the next
    // test gives -50.
    EXPECT_EQ(window.contentSize, (engine::Vec2{700, 400}));
}

TEST_F(BattleTest, AResultListWithoutDamageCollapses) {
    Start("002000001", {"001000001"});
    auto& window = *manager->BattleLoseWindow->GetComponent<BattleEndWindow>();
    window.UpdataDataScroll();
    EXPECT_TRUE(Rows(window).empty());
    EXPECT_EQ(window.contentSize, (engine::Vec2{700, -50}));
}

TEST_F(BattleTest, ProgressLabelShowsTheRunStageAndHidesInStoryLevels) {
    Start("002000006", {"001000001"});
    engine::GameObject* label = world->FindObject("GameLevelWindow");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->activeSelf());
    Start("003001003", {"001000001"});
    // Looked up again because the second Start sets up another battle; the earlier pointer belongs
    // to the first one.
    label = world->FindObject("GameLevelWindow");
    ASSERT_TRUE(label->activeSelf());
    world->Step();
    EXPECT_EQ(label->GetComponent<GameLevelWindow>()->gameLevel->text, "关卡进度： 3/9");
    // The level ID stays 003001003 while the label moves to 4/9, so the number comes from the
    // run's gameLevel, read again as the world steps.
    run().gameLevel = 4;
    world->Step();
    EXPECT_EQ(label->GetComponent<GameLevelWindow>()->gameLevel->text, "关卡进度： 4/9");
}

TEST_F(BattleTest, TheMoneyButtonAddsAThousandAndWritesTheProfileAtOnce) {
    Start("002000001", {"001000001"});
    auto* coins = world->FindObject("PlayerCoinWindow")->GetComponent<PlayerCoinWindow>();
    const int money = data::GameData::playerInfo->PlayerMoney;
    coins->GetRich();
    EXPECT_EQ(data::GameData::playerInfo->PlayerMoney, money + 1000);
    // Read before any world->Step(), so the file must have been written inside GetRich itself. The
    // label is checked only after the step that follows.
    const auto saved = nlohmann::json::parse(engine::Files::ReadText(SavedFile("PlayerInfo.json")));
    EXPECT_EQ(saved["playerInfo"]["PlayerMoney"], money + 1000);
    world->Step();
    EXPECT_EQ(coins->playerCoins->text, "当前金币： " + std::to_string(money + 1000));
    data::GameData::playerInfo->PlayerMoney = money;  // spent elsewhere: the label follows down too
    world->Step();
    EXPECT_EQ(coins->playerCoins->text, "当前金币： " + std::to_string(money));
}

TEST_F(BattleTest, TheEnemyTowerLabelFollowsItsHitPointsBothWays) {
    Start("002000001", {"001000001"});
    roster::PortalTower& tower = *manager->enemyTower;
    const engine::GameObject* hud = world->FindObject("EnemyTowerHp");
    ASSERT_NE(hud, nullptr);
    const engine::GameObject* value = hud->Find("Value");
    const auto* label = value ? value->GetComponent<UIText>() : nullptr;
    ASSERT_NE(label, nullptr);
    // Rounded the same way as the label, so the expected text holds even if the template's maximum
    // is not whole.
    const int max = RoundHalfEven(tower.maxHp);
    struct Step {
        float hp;
        std::string text;
    };
    // Covers a rise as well as falls: 100.4 goes up to 250. Below zero the label stops at 0, so
    // -20 reads as 0.
    const Step steps[] = {{tower.maxHp, std::to_string(max) + " / " + std::to_string(max)},
                          {100.5f, "100 / " + std::to_string(max)},
                          {100.4f, "100 / " + std::to_string(max)},
                          {250, "250 / " + std::to_string(max)},
                          {-20, "0 / " + std::to_string(max)}};
    for (const Step& s : steps) {
        tower.curHp = s.hp;
        world->Step();
        EXPECT_EQ(label->text, s.text) << s.hp;
    }
    // The maximum is read anew too, not kept from the start. Hit points were last set to -20,
    // hence 0 / 900.
    tower.maxHp = 900;
    world->Step();
    EXPECT_EQ(label->text, "0 / 900");
}

TEST(FieldPosition, ArrowFollowsThePointerAndAClickAnnouncesThePosition) {
    World world;
    // The event table is shared by the whole process, so listeners left by another test would hear
    // this click as well.
    events::EventCenter::ClearEventTable();
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& spot = world.CreateObject("Pos", &canvas);
    spot.transform().SetLocalPosition({-300, 0});
    spot.AddComponent<UIImage>().size = {120, 120};
    auto& pos = spot.AddComponent<battle::CharacterPos>();
    GameObject& arrow = world.CreateObject("Arrow", &spot);
    arrow.SetActive(false);
    pos.arrow = &arrow;
    std::vector<battle::CharacterPos*> dropped;
    events::EventCenter::AddListener<battle::CharacterPos*>(
        events::EventType::DropCard, &dropped, "log", [&dropped](battle::CharacterPos* p) { dropped.push_back(p); });
    // Pointer positions count from the screen's corner, the spot's from the canvas centre at (960,
    // 540). The spot at -300 is thus centred on x 660 and, 120 wide, spans 600 to 720; x 1500 is
    // well outside.
    const Vec2 over{960 - 300, 540}, away{1500, 200};
    world.ui().pointer().Move(over);
    world.Step();
    EXPECT_TRUE(arrow.activeSelf());
    world.ui().pointer().Move(away);
    world.Step();
    EXPECT_FALSE(arrow.activeSelf());
    // Press and release are both queued before a single step and must still count as one click,
    // announced exactly once.
    world.ui().pointer().Down(over);
    world.ui().pointer().Up(over);
    world.Step();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], &pos);
    // The listener holds a reference to the local dropped, so it has to leave the shared table
    // before this test returns.
    events::EventCenter::ClearEventTable();
}
