#include <gtest/gtest.h>

#include "battle/BattleComponents.h"
#include "battle/CostBar.h"
#include "battle/TroopDamageWindow.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using namespace battle;

namespace {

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

TEST(CostBarDisplay, RoundsHalvesToEvenAndTurnsRedAtFiftyOrLess) {
    struct Step { float cost; const char* text; bool red; };
    // One bar through a battle: red comes at 50.4 and stays when the cost rises again.
    const Step steps[] = {{90, "费用： 90", false},  {50.5f, "费用： 50", false}, {50.4f, "费用： 50", true},
                          {51.5f, "费用： 52", true}, {120, "费用： 120", true}};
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
    window->SetWindowData("Image/Troop/001000001", 300, 120, 80.5f, 0);
    EXPECT_EQ(window->troopIcon->image, "Image/Troop/001000001");
    EXPECT_FLOAT_EQ(window->dealDamageSlider->maxValue, 300);
    EXPECT_FLOAT_EQ(window->dealDamageSlider->value, 120);
    EXPECT_EQ(window->dealDamageNum->text, "120");
    EXPECT_FLOAT_EQ(window->getHurtSlider->maxValue, 80.5f);
    EXPECT_EQ(window->getHurtNum->text, "0");
    window->SetWindowData("", 300, 12.25f, 80.5f, 80.5f);
    EXPECT_EQ(window->dealDamageNum->text, "12.25");
    EXPECT_EQ(window->getHurtNum->text, "80.5");
}
