// A pointer that leaves (a lifted touch, a mouse out of the window): what it hovered
// hears exit, a press it still held is released, and nothing is hovered until it
// comes back, even when widgets move under the place where it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

struct Listener : Component,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IEndDragHandler {
    Log* log = nullptr;
    void Add(const char* what, const PointerEventData& e) {
        log->push_back(std::string(what) + "@" + std::to_string(static_cast<int>(e.position.x)));
    }
    void OnPointerEnter(const PointerEventData& e) override { Add("Enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Add("Exit", e); }
    void OnPointerDown(const PointerEventData& e) override { Add("Down", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("Up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("Click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Add("BeginDrag", e); }
    void OnEndDrag(const PointerEventData& e) override { Add("EndDrag", e); }
};

// One 100 x 100 widget at the screen centre (x 910..1010, y 490..590).
struct LeaveFixture : ::testing::Test {
    Log log;
    World world;
    GameObject& canvas = world.CreateObject("Canvas");
    GameObject& panel = world.CreateObject("panel", &canvas);
    LeaveFixture() {
        canvas.AddComponent<Canvas>();
        panel.AddComponent<UIImage>();
        panel.AddComponent<Listener>().log = &log;
    }
    PointerQueue& pointer() { return world.ui().pointer(); }
    Log Take() { return std::exchange(log, {}); }
};

TEST_F(LeaveFixture, HoveredWidgetHearsExitAndIsNotHoveredAgainUntilThePointerReturns) {
    pointer().Move({960, 540});
    world.Step();
    EXPECT_EQ(Take(), (Log{"Enter@960"}));
    pointer().Leave();
    world.Step();
    EXPECT_EQ(Take(), (Log{"Exit@960"}));
    EXPECT_FALSE(world.ui().pointerKnown());
    EXPECT_EQ(world.ui().WidgetUnderPointer(), nullptr);

    // Away and back under the place the pointer left: nobody is there to hover it.
    panel.transform().SetLocalPosition({500, 0});
    world.Step();
    panel.transform().SetLocalPosition({0, 0});
    world.StepFrames(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world.ui().WidgetUnderPointer(), nullptr);

    // A second leave, or one before any pointer, changes nothing.
    pointer().Leave();
    world.Step();
    EXPECT_TRUE(Take().empty());

    // The first move after a leave is a fresh start: no delta from the old place.
    pointer().Move({970, 540});
    world.Step();
    EXPECT_EQ(Take(), (Log{"Enter@970"}));
    EXPECT_EQ(world.ui().WidgetUnderPointer(), panel.GetComponent<UIImage>());
}

TEST_F(LeaveFixture, APressStillHeldIsReleasedWhereThePointerWas) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;  // while pressed, after the press at (960, 540)
        Log expected;
    };
    const Case cases[] = {
        {"press, no drag: a release on the widget clicks", {}, {"Up@960", "Click@960", "Exit@960"}},
        {"drag off the widget: the drag ends where the pointer left",
         {{990, 540}, {1200, 540}},
         {"Up@1200", "EndDrag@1200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointer().Move({960, 540});
        pointer().Down({960, 540});
        for (Vec2 m : c.moves) pointer().Move(m);
        world.Step();
        log.clear();
        pointer().Leave();
        world.Step();
        EXPECT_EQ(Take(), c.expected);
        EXPECT_FALSE(world.ui().pointerDown());
        EXPECT_FALSE(world.ui().dragging());
        EXPECT_FALSE(world.ui().pointerKnown());
    }
}

}  // namespace
