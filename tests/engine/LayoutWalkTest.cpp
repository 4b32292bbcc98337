// The UI lays its canvases out by walking down each tree once; every widget must land
// exactly where asking the widget itself puts it, and only the canvases that are on count.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

void ExpectSamePose(const WorldPose& walked, const Transform& t, const char* what) {
    EXPECT_EQ(walked.position, t.position()) << what;
    EXPECT_EQ(walked.xFactor, t.WorldXFactor()) << what;
    EXPECT_EQ(walked.yFactor, t.WorldYFactor()) << what;
}

}  // namespace

TEST(LayoutWalk, PosesWorkedOutDownTheTreeMatchEachTransformsOwn) {
    World world;
    // Awkward numbers on purpose: thirds, a mirroring turn, a negative scale.
    GameObject& root = world.CreateObject("root");
    root.transform().SetLocalPosition({0.1f, -3.7f});
    root.transform().SetLocalScale({1.0f / 108, 1.0f / 108});
    GameObject& turned = world.CreateObject("turned", &root);
    turned.transform().SetLocalPosition({-333.3f, 17.9f});
    turned.transform().SetLocalRotationY(180);
    turned.transform().SetLocalScale({0.7f, 1.3f});
    GameObject& flipped = world.CreateObject("flipped", &turned);
    flipped.transform().SetLocalPosition({12.34f, -0.5f});
    flipped.transform().SetLocalScale({-1.0f / 3, 2.5f});
    GameObject& leaf = world.CreateObject("leaf", &flipped);
    leaf.transform().SetLocalPosition({1e-3f, 77.7f});

    WorldPose pose = root.transform().worldPose();
    ExpectSamePose(pose, root.transform(), "root");
    for (GameObject* g : {&turned, &flipped, &leaf}) {
        pose = g->transform().PoseUnder(pose);
        ExpectSamePose(pose, g->transform(), g->name.c_str());
        EXPECT_EQ(g->transform().worldPose().position, pose.position) << g->name;
    }
    const Vec2 p{5.5f, -2.25f};
    EXPECT_EQ(leaf.transform().TransformPoint(p), pose.ToWorld(p));
    EXPECT_NEAR(leaf.transform().InverseTransformPoint(leaf.transform().TransformPoint(p)).x, p.x, 1e-3f);
}

TEST(LayoutWalk, EveryWidgetLandsWhereItsOwnPlacementSays) {
    World world;
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.transform().SetLocalPosition({3, 1});
    canvasObject.transform().SetLocalScale({0.5f, 0.5f});
    canvasObject.AddComponent<Canvas>();
    GameObject& panel = world.CreateObject("panel", &canvasObject);
    panel.transform().SetLocalPosition({-210.5f, 33.3f});
    panel.transform().SetLocalRotationY(180);  // mirrored
    panel.transform().SetLocalScale({1.25f, 0.8f});
    panel.AddComponent<UIImage>();
    GameObject& button = world.CreateObject("button", &panel);
    button.transform().SetLocalPosition({40.1f, -12.7f});
    button.AddComponent<Button>();  // before the widgets: it still tints the first one
    button.AddComponent<UIImage>().size = {90, 30};
    button.AddComponent<UIText>();
    GameObject& inner = world.CreateObject("inner", &panel);  // a canvas inside a canvas is part of it
    inner.transform().SetLocalPosition({-7, 9});
    inner.AddComponent<Canvas>().sortingOrder = 50;
    inner.AddComponent<UIBar>();
    GameObject& listObject = world.CreateObject("list", &canvasObject);
    auto& list = listObject.AddComponent<ScrollList>();
    list.size = {300, 200};
    for (int i = 0; i < 4; ++i) world.CreateObject("item", &list.content()).AddComponent<UIImage>().size = {300, 90};
    button.GetComponent<Button>()->interactable = false;  // a tint that shows
    world.Step();                                         // the list lays its items out

    const auto placed = world.ui().LayoutWidgets();
    ASSERT_EQ(placed.size(), 8u) << "panel, button's image and text, inner bar, list, three items in view";
    for (const auto& p : placed) {
        const auto own = p.widget->Placement();
        ASSERT_TRUE(own.has_value());
        EXPECT_EQ(p.where.rect, own->rect) << p.widget->gameObject().name;
        EXPECT_EQ(p.where.mirrored, own->mirrored) << p.widget->gameObject().name;
        EXPECT_EQ(p.where.tint, own->tint) << p.widget->gameObject().name;
    }
    EXPECT_TRUE(placed[0].where.mirrored);
    EXPECT_EQ(placed[1].where.tint, button.GetComponent<Button>()->disabledColor);
    EXPECT_EQ(placed[2].where.tint, Color::White()) << "only the first widget takes the button's tint";
    EXPECT_TRUE(placed[5].clipped);

    // Only canvases that are on are laid out; one switched back on is found again.
    canvasObject.SetActive(false);
    EXPECT_TRUE(world.ui().LayoutWidgets().empty());
    canvasObject.SetActive(true);
    canvasObject.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(world.ui().LayoutWidgets().empty());
    canvasObject.GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(world.ui().LayoutWidgets().size(), placed.size());
    world.Destroy(canvasObject);
    world.Step();
    EXPECT_TRUE(world.ui().LayoutWidgets().empty());
    EXPECT_EQ(world.ui().WidgetAt({960, 540}), nullptr);
}
