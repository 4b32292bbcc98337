// The widget under the pointer is found by walking the canvases backwards and stopping
// at the first hit. It must always be the topmost raycast target of the full layout
// (the last one drawn that holds the point, inside its clip), whatever the tree holds:
// several canvases, a canvas inside a canvas, scroll lists inside scroll lists,
// mirrored and scaled parents, switched-off widgets and objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// What the full layout says is under a point: the last drawn raycast target holding it.
Widget* TopmostInLayout(UISystem& ui, Vec2 p) {
    const auto placed = ui.LayoutWidgets();
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (it->widget->raycastTarget && it->where.rect.Contains(p) && (!it->clipped || it->clip.Contains(p)))
            return it->widget;
    return nullptr;
}

std::string NameOf(const Widget* w) { return w ? w->gameObject().name : "(none)"; }

struct Scene {
    World world;

    GameObject& Object(const std::string& name, GameObject* parent, Vec2 at, Vec2 scale = {1, 1}) {
        GameObject& g = world.CreateObject(name, parent);
        g.transform().SetLocalPosition(at);
        g.transform().SetLocalScale(scale);
        return g;
    }
    UIImage& Image(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, bool hit = true) {
        auto& img = Object(name, parent, at).AddComponent<UIImage>();
        img.size = size;
        img.raycastTarget = hit;
        return img;
    }
    ScrollList& List(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, int items, Vec2 itemSize) {
        auto& list = Object(name, parent, at).AddComponent<ScrollList>();
        list.size = size;
        list.spacing = 10;
        for (int i = 0; i < items; ++i) Image(name + "Item" + std::to_string(i), &list.content(), {0, 0}, itemSize);
        return list;
    }
};

}  // namespace

TEST(UIHit, TheWidgetUnderAPointIsTheTopmostOfTheFullLayout) {
    Scene s;
    World& world = s.world;
    // Back canvas: a panel over most of the screen, a mirrored and scaled group, a list
    // with a list inside, a text that is no target.
    GameObject& back = s.Object("Back", nullptr, {0.5f, -0.25f}, {0.9f, 0.9f});
    back.AddComponent<Canvas>().sortingOrder = 0;
    s.Image("Panel", &back, {0, 0}, {1700, 900});
    GameObject& turned = s.Object("Turned", &back, {-420, 120}, {1.3f, 0.7f});
    turned.transform().SetLocalRotationY(180);
    s.Image("TurnedA", &turned, {60, 0}, {200, 160});
    s.Image("TurnedB", &turned, {-90, 40}, {120, 300});
    auto& noTarget = s.Object("Label", &turned, {0, -60}).AddComponent<UIText>();
    noTarget.size = {400, 80};
    ScrollList& outer = s.List("Outer", &back, {380, -80}, {420, 360}, 5, {380, 110});
    ScrollList& inner = s.List("Inner", outer.content().GetChild(1), {30, 0}, {200, 90}, 4, {180, 40});
    inner.SetScrollOffset(35);
    // A switched-off widget and an inactive object over the panel.
    s.Image("Off", &back, {-100, -300}, {300, 200}).SetEnabled(false);
    s.Image("Hidden", &back, {200, 300}, {300, 200}).gameObject().SetActive(false);
    // Two objects with two widgets each: the later widget of an object is on top.
    GameObject& pair = s.Object("Pair", &back, {-600, -250});
    pair.AddComponent<UIImage>().size = {260, 200};
    pair.AddComponent<UIBar>().raycastTarget = true;
    // A canvas inside a canvas is part of its outer one.
    GameObject& nested = s.Object("Nested", &back, {520, 330});
    nested.AddComponent<Canvas>().sortingOrder = 99;
    s.Image("NestedImg", &nested, {0, 0}, {300, 120});

    // Front canvas, drawn over the back one: a strip across the middle and a list.
    GameObject& front = s.Object("Front", nullptr, {0, 0});
    front.AddComponent<Canvas>().sortingOrder = 5;
    s.Image("Strip", &front, {0, 40}, {1900, 70});
    s.Image("Ghost", &front, {0, -40}, {1900, 70}, false);
    ScrollList& frontList = s.List("FrontList", &front, {-700, 300}, {240, 200}, 6, {220, 60});
    frontList.SetScrollOffset(90);
    // A switched-off canvas is not hit.
    GameObject& off = s.Object("OffCanvas", nullptr, {0, 0});
    off.AddComponent<Canvas>().sortingOrder = 10;
    s.Image("Cover", &off, {0, 0}, {1920, 1080});
    off.GetComponent<Canvas>()->SetEnabled(false);
    world.Step();  // the lists lay their items out

    ASSERT_TRUE(inner.gameObject().activeInHierarchy());
    int hits = 0;
    std::vector<std::string> seen;
    for (float y = -5; y < 1090; y += 7.5f)
        for (float x = -5; x < 1930; x += 7.5f) {
            const Vec2 p{x, y};
            Widget* expected = TopmostInLayout(world.ui(), p);
            Widget* found = world.ui().WidgetAt(p);
            ASSERT_EQ(found, expected) << x << "," << y << ": found " << NameOf(found) << ", the layout says "
                                       << NameOf(expected);
            if (found) {
                ++hits;
                if (std::find(seen.begin(), seen.end(), found->gameObject().name) == seen.end())
                    seen.push_back(found->gameObject().name);
            }
        }
    EXPECT_GT(hits, 0);
    // The walk met every kind of target: plain, mirrored, in a clipped list, nested, on top.
    for (const char* name :
         {"Panel", "TurnedA", "TurnedB", "OuterItem0", "InnerItem1", "NestedImg", "Pair", "Strip", "FrontListItem2"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
    for (const char* name : {"Label", "Off", "Hidden", "Ghost", "Cover", "FrontListItem0"})
        EXPECT_EQ(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
}

// Which canvas is on top where two overlap: a higher sorting order, else the later in the
// hierarchy; a canvas inside another belongs to it, whatever its order. Each step changes
// what the roots are (one, two, three) or how they rank.
TEST(UIHit, OverlappingCanvasesRankBySortingOrderThenHierarchy) {
    Scene s;
    World& world = s.world;
    const Vec2 centre{960, 540};
    GameObject& hud = s.Object("Hud", nullptr, {0, 0});
    Canvas& hudCanvas = hud.AddComponent<Canvas>();
    s.Image("HudImg", &hud, {0, 0}, {400, 400});
    GameObject& inside = s.Object("Inside", &hud, {0, 0});
    inside.AddComponent<Canvas>().sortingOrder = -50;  // part of the hud, drawn after its image
    s.Image("InsideImg", &inside, {0, 0}, {200, 200});
    EXPECT_EQ(NameOf(world.ui().WidgetAt(centre)), "InsideImg") << "one root";

    GameObject& tips = s.Object("Tips", nullptr, {0, 0});
    Canvas& tipsCanvas = tips.AddComponent<Canvas>();
    s.Image("TipsImg", &tips, {0, 0}, {300, 300});
    struct Step {
        const char* what;
        int hudOrder, tipsOrder;
        bool tipsFirstInHierarchy;
        const char* top;
    };
    for (const Step& step :
         {Step{"same order: the later root", 0, 0, false, "TipsImg"},
          Step{"same order, tips moved first", 0, 0, true, "InsideImg"},
          Step{"tips ranked higher", 0, 1, true, "TipsImg"}, Step{"hud ranked higher", 2, 1, false, "InsideImg"}}) {
        SCOPED_TRACE(step.what);
        hudCanvas.sortingOrder = step.hudOrder;
        tipsCanvas.sortingOrder = step.tipsOrder;
        tips.SetSiblingIndex(step.tipsFirstInHierarchy ? 0 : 1);
        EXPECT_EQ(NameOf(world.ui().WidgetAt(centre)), step.top);
        EXPECT_EQ(world.ui().WidgetAt(centre), TopmostInLayout(world.ui(), centre));
    }
    tipsCanvas.SetEnabled(false);
    EXPECT_EQ(NameOf(world.ui().WidgetAt(centre)), "InsideImg") << "one root again";
}
