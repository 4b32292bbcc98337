/*
 * Drives pointer routing, widget layout and draw-list building through a real World and compares
 * the results with exact event strings, rectangles and values. Handler components attached to
 * widgets append to one shared log. A typical test feeds pointer input, steps the world so that
 * the frame routes it, then takes the log, which also empties it for the next check. Layout and
 * draw tests set widget fields directly and read back positions or draw commands. The template
 * test writes JSON into a temporary data folder and instantiates widgets from it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/render/Draw.h"
#include "engine/services/Files.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// Logs every pointer event it receives as "tag:Event@x,y".
struct Recorder : Component,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    // Borrowed, not owned: each handler call writes through this pointer, so the vector must
    // outlive the component.
    std::vector<std::string>* log;
    std::string tag;
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    // The casts drop any fraction, so expected strings hold whole pixels: tag "A" entering at
    // (760, 540) gives "A:Enter@760,540".
    void Add(const char* what, const PointerEventData& e) {
        log->push_back(tag + ":" + what + "@" + std::to_string(static_cast<int>(e.position.x)) + "," +
                       std::to_string(static_cast<int>(e.position.y)));
    }
    void OnPointerEnter(const PointerEventData& e) override { Add("Enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Add("Exit", e); }
    void OnPointerDown(const PointerEventData& e) override { Add("Down", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("Up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("Click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Add("BeginDrag", e); }
    void OnDrag(const PointerEventData& e) override { Add("Drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Add("EndDrag", e); }
};

// Only clicks, for bubbling tests.
struct ClickCounter : Component, IPointerClickHandler {
    // With no down or drag handler beside it, this component leaves presses and drags free to go
    // to a parent, which the scroll list test relies on.
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

// Canvas frame: origin at the screen centre (960, 540), y up. A widget at canvas
// (x, y) sits at screen (960 + x, 540 - y).
struct UIFixture : ::testing::Test {
    // Members are destroyed in reverse order, so standing before world keeps the vector alive
    // while the world tears down its recorders.
    std::vector<std::string> log;  // outlives the world
    World world;
    // Has to follow world, because this initializer already calls into it.
    GameObject& canvas = world.CreateObject("Canvas");
    UIFixture() { canvas.AddComponent<Canvas>(); }

    // The position is the widget's centre in its parent's frame, and a null parent means the
    // fixture canvas. For example, {-400, -300} with size {100, 100} covers screen x 510..610 and
    // y 790..890.
    UIImage& Image(const std::string& name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        GameObject& g = world.CreateObject(name, parent ? parent : &canvas);
        g.transform().SetLocalPosition(at);
        auto& img = g.AddComponent<UIImage>();
        img.size = size;
        return img;
    }
    // Puts the recorder on the same object as the given component. This also changes routing: the
    // object now handles presses, clicks and drags, so a widget that could not be dragged before
    // can be afterwards.
    Recorder& Record(Component& on, const std::string& tag) {
        return on.gameObject().AddComponent<Recorder>(&log, tag);
    }
    // One call is one frame. Tests that need several inputs within a single frame call pointer()
    // themselves and step once.
    void Move(Vec2 p) {
        world.ui().pointer().Move(p);
        world.Step();
    }
    void Down(Vec2 p) {
        world.ui().pointer().Down(p);
        world.Step();
    }
    void Up(Vec2 p) {
        world.ui().pointer().Up(p);
        world.Step();
    }
    // Swapping in an empty vector means each check sees only the events since the previous one.
    // The log object stays in place, so the recorders' pointers to it remain valid.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(UIFixture, EnterExitAndClickGoToTheWidgetUnderThePointer) {
    Record(Image("a", {-200, 0}, {100, 100}), "A");  // screen x 710..810
    Record(Image("b", {200, 0}, {100, 100}), "B");   // screen x 1110..1210
    // A canvas without a widget at this point counts as nothing hit: no events, and a null widget.
    Move({100, 100});
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world.ui().WidgetUnderPointer(), nullptr);
    Move({760, 540});
    EXPECT_EQ(Take(), (Log{"A:Enter@760,540"}));
    EXPECT_EQ(world.ui().ObjectUnderPointer()->name, "a");
    // Both changes fall in one frame. The exit is heard before the enter, and both carry the new
    // position.
    Move({1160, 540});
    EXPECT_EQ(Take(), (Log{"A:Exit@1160,540", "B:Enter@1160,540"}));
    Down({1160, 545});
    // Two pixels of travel between press and release is too little for a drag, so the click still
    // arrives, with the release position.
    Up({1162, 545});
    EXPECT_EQ(Take(), (Log{"B:Down@1160,545", "B:Up@1162,545", "B:Click@1162,545"}));
    EXPECT_EQ(world.ui().pointerPosition(), (Vec2{1162, 545}));
    Move({960, 900});
    EXPECT_EQ(Take(), (Log{"B:Exit@960,900"}));
}

TEST_F(UIFixture, TopmostRaycastTargetWins) {
    // Later siblings draw on top of earlier ones.
    Record(Image("under", {0, 0}, {300, 300}), "Under");
    UIImage& over = Image("over", {0, 0}, {100, 100});
    Record(over, "Over");
    // Press and release are both given before one step, and neither is lost: the frame delivers
    // them in order, after the Enter that the new position causes.
    world.ui().pointer().Down({960, 540});
    world.ui().pointer().Up({960, 540});
    world.Step();
    EXPECT_EQ(Take(), (Log{"Over:Enter@960,540", "Over:Down@960,540", "Over:Up@960,540", "Over:Click@960,540"}));

    // Not a raycast target: the pointer goes through it.
    over.raycastTarget = false;
    // The pointer stays where it was, but the target has changed, so the hover moves from over to
    // under before the press is delivered.
    world.ui().pointer().Down({960, 540});
    world.ui().pointer().Up({960, 540});
    world.Step();
    EXPECT_EQ(Take(), (Log{"Over:Exit@960,540", "Under:Enter@960,540", "Under:Down@960,540", "Under:Up@960,540",
                           "Under:Click@960,540"}));

    // A canvas with a higher sorting order is on top whatever the hierarchy order.
    GameObject& popup = world.CreateObject("Popup");
    popup.AddComponent<Canvas>().sortingOrder = 1;
    Record(Image("popupPanel", {0, 0}, {50, 50}, &popup), "Popup");
    // Puts the popup first among the root objects, so only its sorting order can explain why it
    // wins.
    popup.SetSiblingIndex(0);
    Move({961, 540});
    EXPECT_EQ(Take(), (Log{"Under:Exit@961,540", "Popup:Enter@961,540"}));
}

TEST_F(UIFixture, DragStaysWithTheWidgetWhereThePressBegan) {
    Record(Image("icon", {-400, -300}, {100, 100}), "Icon");  // centre at screen (560, 840)
    Record(Image("field", {200, 100}, {800, 300}), "Field");
    // The icon covers y 790..890 and the field x 760..1560, y 290..590, so the path starts on the
    // icon, crosses empty canvas and ends over the field.
    Down({560, 840});
    Move({565, 836});  // within the threshold: no drag yet
    // The step that crosses the threshold also leaves the icon, so one frame yields Exit,
    // BeginDrag and a first Drag, in that order.
    Move({600, 700});
    Move({1100, 400});  // over the field
    // The release position differs from the last move, so the icon hears one more Drag before Up
    // and EndDrag. The field, though under the pointer, gets only its Enter, and nobody gets a
    // click.
    Up({1110, 410});
    EXPECT_EQ(Take(), (Log{"Icon:Enter@560,840", "Icon:Down@560,840", "Icon:Exit@600,700", "Icon:BeginDrag@600,700",
                           "Icon:Drag@600,700", "Field:Enter@1100,400", "Icon:Drag@1100,400", "Icon:Drag@1110,410",
                           "Icon:Up@1110,410", "Icon:EndDrag@1110,410"}));
    // The release has to end the drag state even though it happened away from the icon.
    EXPECT_FALSE(world.ui().dragging());
}

TEST_F(UIFixture, DragEventsCarryPressPositionAndDelta) {
    // Has no begin-drag handler on purpose: a drag must start for an object that handles only the
    // later events.
    struct Drag : Component, IDragHandler, IEndDragHandler {
        // Holds copies of the event data, so the fields can be examined after the frames that
        // delivered them.
        std::vector<PointerEventData> seen;
        void OnDrag(const PointerEventData& e) override { seen.push_back(e); }
        void OnEndDrag(const PointerEventData& e) override { seen.push_back(e); }
    };
    auto& d = Image("icon", {0, 0}, {100, 100}).gameObject().AddComponent<Drag>();
    Down({960, 540});
    Move({990, 540});
    Move({990, 500});
    // The release repeats the last position, so it adds no Drag: two drags and one end make the
    // three entries.
    Up({990, 500});
    ASSERT_EQ(d.seen.size(), 3u);
    EXPECT_EQ(d.seen[0].pressPosition, (Vec2{960, 540}));
    // Deltas are in screen pixels with y down: 990 - 960 gives 30 here, and the next step, 500 -
    // 540, gives -40. The second one is measured from the previous move, not from the press.
    EXPECT_EQ(d.seen[0].delta, (Vec2{30, 0}));
    EXPECT_EQ(d.seen[1].delta, (Vec2{0, -40}));
    EXPECT_TRUE(d.seen[1].dragging);
    EXPECT_EQ(d.seen[2].position, (Vec2{990, 500}));
    // Flips y against the screen height of 1080: 1080 - 500 = 580.
    EXPECT_EQ(d.seen[2].PositionFromBottomLeft(), (Vec2{990, 580}));
    EXPECT_EQ(d.seen[2].pressed.get(), nullptr);  // no down or click handler here
}

TEST_F(UIFixture, ClickNeedsReleaseOnThePressedWidgetAndNoDrag) {
    auto& a = Image("a", {-200, 0}, {100, 100}).gameObject().AddComponent<ClickCounter>();
    auto& b = Image("b", {200, 0}, {100, 100}).gameObject().AddComponent<ClickCounter>();
    Down({760, 540});
    // The counters have no drag handler, so the 400 pixels of travel start no drag. The click is
    // missing because the release is over another widget.
    Up({1160, 540});  // released over b: neither clicks
    EXPECT_EQ(a.clicks + b.clicks, 0);

    Record(a, "A");  // a now also drags
    Down({760, 540});
    // Stays inside a, which covers x 710..810, but 20 pixels are enough to begin a drag now that
    // the object handles one.
    Move({780, 540});
    Up({760, 540});  // back on a, but a drag began
    EXPECT_EQ(a.clicks, 0);
    // EndDrag being the very last entry shows that no Click came after it either.
    EXPECT_EQ(Take().back(), "A:EndDrag@760,540");
}

TEST_F(UIFixture, InactiveAndDisabledWidgetsReceiveNothing) {
    Record(Image("under", {0, 0}, {300, 300}), "Under");
    UIImage& top = Image("top", {0, 0}, {100, 100});
    Recorder& topRecorder = Record(top, "Top");

    // Switched off before the pointer first arrives, so top has no Exit to send and under is hit
    // at once.
    top.gameObject().SetActive(false);
    Move({960, 540});
    EXPECT_EQ(Take(), (Log{"Under:Enter@960,540"}));
    top.gameObject().SetActive(true);
    Move({961, 540});
    EXPECT_EQ(Take(), (Log{"Under:Exit@961,540", "Top:Enter@961,540"}));

    top.SetEnabled(false);  // the widget: no longer hit
    Move({962, 540});
    EXPECT_EQ(Take(), (Log{"Top:Exit@962,540", "Under:Enter@962,540"}));
    top.SetEnabled(true);
    topRecorder.SetEnabled(false);  // the handler: hit, but deaf
    Down({963, 540});
    Up({963, 540});
    // The hit stays on top, so under loses its hover. Down and Up do not fall through to it,
    // because events climb to parents and under is only a sibling.
    EXPECT_EQ(Take(), (Log{"Under:Exit@963,540"}));

    // A drag target switched off mid-drag hears nothing more.
    topRecorder.SetEnabled(true);
    // Top was already hovered while its recorder was off, and switching the recorder on brings no
    // late Enter. The next log therefore begins with Down.
    Down({960, 540});
    Move({1000, 540});
    // The pointer at x 1000 is still over top, which ends at 1010, and a drag is running. From
    // here top gets no Exit, Drag, Up or EndDrag, and under gets just an Enter, since the press
    // did not begin there.
    top.gameObject().SetActive(false);
    Move({1040, 540});
    Up({1040, 540});
    EXPECT_EQ(Take(), (Log{"Top:Down@960,540", "Top:BeginDrag@1000,540", "Top:Drag@1000,540", "Under:Enter@1040,540"}));
}

TEST_F(UIFixture, EventsBubbleToTheNearestHandlerAndButtonsClick) {
    UIImage& face = Image("button", {0, 0}, {200, 80});
    Button& button = face.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    GameObject& label = world.CreateObject("label", &face.gameObject());
    auto& text = label.AddComponent<UIText>();
    text.text = "开始";
    text.raycastTarget = true;  // the text is hit; the click climbs to the button
    Down({960, 540});
    EXPECT_TRUE(button.isPressed());
    DrawList list;
    BuildDrawList(world, list);
    // One command for the image and one for its child text. The parent draws first, so the
    // button's tint is found in command 0.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].color, button.pressedColor);  // the image shows the pressed tint
    Up({960, 540});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.isPressed());
    EXPECT_TRUE(button.isHovered());

    button.interactable = false;
    // A button that is not interactable swallows the press without calling its listeners, and its
    // image takes the disabled tint.
    Down({960, 540});
    Up({960, 540});
    EXPECT_EQ(clicks, 1);
    BuildDrawList(world, list);
    EXPECT_EQ(list.commands[0].color, button.disabledColor);

    // Routing runs first in the frame and ignores the time scale: a paused game's menu works.
    button.interactable = true;
    world.time().timeScale = 0;
    Down({960, 540});
    Up({960, 540});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIFixture, WidgetsMovingUnderAStillPointerGetEnterAndExit) {
    UIImage& a = Image("a", {0, 0}, {100, 100});
    Record(a, "A");
    Move({960, 540});
    a.transform().SetLocalPosition({500, 0});
    // No pointer input is given for this step. Hits are worked out again in the frame, so the
    // moved widget is noticed, and the Exit carries the unchanged pointer position.
    world.Step();
    EXPECT_EQ(Take(), (Log{"A:Enter@960,540", "A:Exit@960,540"}));
    // WidgetAt answers for whatever point it is given, here the new centre 960 + 500, while
    // WidgetUnderPointer keeps to the real pointer.
    EXPECT_EQ(world.ui().WidgetAt({1460, 540}), &a);
    EXPECT_EQ(world.ui().WidgetUnderPointer(), nullptr);
}

// Staying over the same objects says nothing; each change of what is under the pointer,
// the hovered object itself or one of its parents, is heard once.
TEST_F(UIFixture, AStillHoverIsQuietAndEveryChangeUnderItIsHeard) {
    GameObject& first = world.CreateObject("first", &canvas);
    GameObject& second = world.CreateObject("second", &canvas);
    // The two parents have no widget of their own, so whatever they hear comes from a child being
    // hit.
    first.AddComponent<Recorder>(&log, "First");
    second.AddComponent<Recorder>(&log, "Second");
    UIImage& a = Image("a", {0, 0}, {100, 100}, &first);
    Record(a, "A");
    Move({960, 540});
    // Enter goes to the hovered object first and then climbs to its parents.
    EXPECT_EQ(Take(), (Log{"A:Enter@960,540", "First:Enter@960,540"}));
    world.StepFrames(3);
    Move({965, 545});
    EXPECT_TRUE(Take().empty()) << "still over a and its parent";
    a.gameObject().SetParent(&second, true);  // the same place, under another parent
    world.Step();
    // Image a is under the pointer before and after, so it stays silent. Only the parents that
    // differ between the old and new chain are told, exits first.
    EXPECT_EQ(Take(), (Log{"First:Exit@965,545", "Second:Enter@965,545"}));
    world.Destroy(a.gameObject());
    world.Step();  // a goes at the end of the frame: until then it is still under the pointer
    EXPECT_TRUE(Take().empty());
    world.Step();
    EXPECT_EQ(Take(), (Log{"Second:Exit@965,545"})) << "a gone says nothing itself";
    // The second parent was exited when a went away, so a new child under the still pointer enters
    // it again, after the child.
    Record(Image("b", {0, 0}, {100, 100}, &second), "B");
    world.Step();
    EXPECT_EQ(Take(), (Log{"B:Enter@965,545", "Second:Enter@965,545"}));
    world.StepFrames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(UIFixture, SliderFollowsPressAndDrag) {
    GameObject& g = world.CreateObject("volume", &canvas);
    auto& slider = g.AddComponent<Slider>();  // 400 wide: screen x 760..1160
    // Starts away from the value the press will set, so that the press at x 860 is a real change.
    slider.SetValueWithoutNotify(0.5f);
    std::vector<float> changes;
    slider.onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    // The value is the pointer's share of the width: (860 - 760) / 400 = 0.25, then (1060 - 760) /
    // 400 = 0.75. The press alone already moves the slider, with no drag needed.
    Down({860, 540});
    Move({1060, 540});
    Move({1500, 540});  // past the end: clamped
    Up({1500, 540});
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    slider.SetValue(1.0f);  // unchanged: no notification
    // Clamped to 0, which differs from 1, so this is the fourth and last notification.
    slider.SetValue(-3.0f);
    EXPECT_EQ(changes.back(), 0.0f);
    EXPECT_EQ(changes.size(), 4u);
    slider.interactable = false;
    // Would set 0.5 if the slider took input, so the value staying at 0 proves the press was
    // ignored.
    Down({960, 540});
    Up({960, 540});
    EXPECT_EQ(slider.value(), 0.0f);
}

TEST_F(UIFixture, ScrollListStacksClipsAndScrollsByDrag) {
    GameObject& listObject = world.CreateObject("list", &canvas);
    auto& list = listObject.AddComponent<ScrollList>();
    list.size = {300, 250};  // screen y 415..665
    list.spacing = 10;
    std::vector<UIImage*> items;
    // All items start at the content's origin. The list assigns their real positions when the
    // world steps.
    for (int i = 0; i < 5; ++i) items.push_back(&Image("item" + std::to_string(i), {}, {300, 100}, &list.content()));
    items[0]->gameObject().AddComponent<ClickCounter>();
    world.Step();  // LateUpdate lays the list out
    // Five items of 100 and four gaps of 10 make 540, and the 250 high view leaves 540 - 250 = 290
    // to scroll.
    EXPECT_EQ(list.contentLength, 540.0f);
    EXPECT_EQ(list.maxScroll(), 290.0f);
    // The view's top edge is at y 125, so the centre of the first item is 125 - 50 = 75. Each
    // later one lies 100 + 10 lower: -35, then -145.
    EXPECT_EQ(items[0]->transform().localPosition(), (Vec2{0, 75}));
    EXPECT_EQ(items[1]->transform().localPosition(), (Vec2{0, -35}));
    // item 2 straddles the bottom edge: drawn clipped; items 3 and 4 are out of view.
    DrawList drawn;
    BuildDrawList(world, drawn);
    ASSERT_EQ(drawn.commands.size(), 3u);
    EXPECT_TRUE(drawn.commands[2].clip);
    // The clip is the list's own rectangle: 960 - 150 = 810 and 540 - 125 = 415.
    EXPECT_EQ(drawn.commands[2].clipRect, (ScreenRect{810, 415, 300, 250}));
    EXPECT_EQ(world.ui().WidgetAt({960, 700}), nullptr);  // item 2 reaches there, clipped

    // Dragging up scrolls towards the end, even when the press began on an item.
    Down({960, 470});
    Move({960, 450});
    Move({960, 350});
    Up({960, 350});
    // The full distance from the press counts, 470 - 350 = 120, including the part spent crossing
    // the drag threshold.
    EXPECT_EQ(list.scrollOffset(), 120.0f);
    EXPECT_EQ(items[0]->gameObject().GetComponent<ClickCounter>()->clicks, 0);
    // Item 3 was centred at screen y 795. Scrolled by 120 it covers 625..725, so its upper part is
    // now inside the view.
    EXPECT_EQ(world.ui().WidgetAt({960, 640}), items[3]);
    list.SetScrollOffset(1000);
    EXPECT_EQ(list.scrollOffset(), 290.0f);
    // The offset appears as the content object's own position. With y up, a positive value lifts
    // the content and brings later items into view.
    EXPECT_EQ(list.content().transform().localPosition(), (Vec2{0, 290}));
}

TEST_F(UIFixture, ImageFillShowsPartOfTheRect) {
    struct Case {
        UIImage::FillMethod method;
        UIImage::FillOrigin origin;
        // In screen pixels with y down, so the bottom quarter starts at 490 + 75 = 565 and the
        // right quarter at 910 + 75 = 985.
        ScreenRect clip;
    };
    // The image covers screen (910, 490) to (1010, 590); a quarter of it shows.
    const Case cases[] = {
        {UIImage::FillMethod::Vertical, UIImage::FillOrigin::Bottom, {910, 565, 100, 25}},
        {UIImage::FillMethod::Vertical, UIImage::FillOrigin::Top, {910, 490, 100, 25}},
        {UIImage::FillMethod::Horizontal, UIImage::FillOrigin::Left, {910, 490, 25, 100}},
        {UIImage::FillMethod::Horizontal, UIImage::FillOrigin::Right, {985, 490, 25, 100}},
    };
    UIImage& cover = Image("cover", {0, 0}, {100, 100});
    cover.fillAmount = 0.25f;
    DrawList drawn;
    for (const Case& c : cases) {
        cover.fillMethod = c.method;
        cover.fillOrigin = c.origin;
        // The same list is used for each build. A size of one every time shows that building
        // replaces the earlier commands instead of adding to them.
        BuildDrawList(world, drawn);
        ASSERT_EQ(drawn.commands.size(), 1u);
        EXPECT_TRUE(drawn.commands[0].clip);
        EXPECT_EQ(drawn.commands[0].clipRect, c.clip);
        // The rectangle stays whole while the clip shrinks, so the picture is cut off, not
        // squeezed.
        EXPECT_EQ(drawn.commands[0].rect, (ScreenRect{910, 490, 100, 100}));
    }
    // An empty fill gives no command at all, not one with an empty clip.
    cover.fillAmount = 0;
    BuildDrawList(world, drawn);
    EXPECT_TRUE(drawn.commands.empty());
}

TEST_F(UIFixture, CanvasMapsScreenPositionsIntoAWidgetsFrame) {
    GameObject& panel = world.CreateObject("panel", &canvas);
    panel.transform().SetLocalPosition({100, 50});
    panel.transform().SetLocalScale({2, 2});
    UIImage& img = Image("img", {10, 10}, {20, 20}, &panel);
    const auto where = img.Placement();
    ASSERT_TRUE(where);
    // The panel's scale applies to offset and size: (100, 50) + 2 * (10, 10) = (120, 70), and 20 *
    // 2 = 40.
    EXPECT_EQ(where->rect, (ScreenRect{1060, 450, 40, 40}));  // centre (960+120, 540-70)
    const Canvas& c = *img.canvas();
    // Runs the mapping backwards: (1080, 470) is canvas (120, 70), less the panel's (100, 50) is
    // (20, 20), divided by 2 is (10, 10).
    EXPECT_EQ(c.ScreenToLocal(panel.transform(), {1080, 470}), (Vec2{10, 10}));
    EXPECT_EQ(c.LocalToScreen(panel.transform(), {10, 10}), (Vec2{1080, 470}));
    // A text in the scaled panel grows with it.
    auto& label = world.CreateObject("label", &panel).AddComponent<UIText>();
    label.text = "x";
    label.fontSize = 20;
    DrawList drawn;
    BuildDrawList(world, drawn);
    ASSERT_EQ(drawn.commands.size(), 2u);
    EXPECT_EQ(drawn.commands[1].fontSize, 40);
    GameObject& loose = world.CreateObject("loose");
    // With no canvas among its parents a widget has no place on screen, so Placement comes back
    // empty. Check it before use, as done above.
    EXPECT_FALSE(loose.AddComponent<UIImage>().Placement());
}

namespace {
// Points the engine's data root at a scratch folder for as long as the object lives, then restores
// the old root and deletes the folder.
struct TempData {
    std::filesystem::path root;
    // Read by the member initializer, before the constructor body replaces the root. Setting it
    // later would save the scratch path instead.
    std::string previous = Files::DataRoot();
    TempData() {
        // The process id keeps test processes running side by side apart. Two of these objects in
        // one process would share the folder.
        root = std::filesystem::temp_directory_path() / ("lanebattle-ui-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Prefab");
        Files::SetDataRoot(root.string());
    }
    ~TempData() {
        Files::SetDataRoot(previous);
        std::filesystem::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // template is loaded. Only the Prefab folder is created beforehand.
    void Write(const std::string& relative, const std::string& text) const { std::ofstream(root / relative) << text; }
};
}  // namespace

TEST(UITemplates, WidgetsAreBuiltFromTemplateSettings) {
    // Declared before the world, so the redirected root is still in place while the world is
    // destroyed.
    TempData data;
    data.Write("Prefab/Menu.json", R"({"name": "Menu", "components": [{"type": "Canvas", "sortingOrder": 2}],
      "children": [{"name": "Start", "position": [0, -200], "components": [
          {"type": "UIImage", "image": "Art/UI/button.png", "size": [320, 96], "color": [1, 0.5, 0.5]},
          {"type": "Button", "pressedColor": [0.5, 0.5, 0.5, 1]}],
        "children": [{"name": "Label", "components": [
          {"type": "UIText", "text": "开始游戏", "fontSize": 40, "align": "Left", "color": [0, 0, 0, 1]}]}]},
        {"name": "Cost", "components": [{"type": "UIBar", "value": 30, "maxValue": 120, "size": [400, 20]}]},
        {"name": "Volume", "components": [{"type": "Slider", "value": 0.5}]},
        {"name": "List", "components": [{"type": "ScrollList", "axis": "Horizontal", "spacing": 8}]}]})");
    data.Write("Prefab/BadFill.json",
               R"({"name": "Bad", "components": [{"type": "UIImage", "fillMethod": "Radial"}]})");
    data.Write("Prefab/BadKey.json", R"({"name": "Bad", "components": [{"type": "UIText", "colour": [1, 1, 1]}]})");
    World world;
    // The name is relative to the data root and leaves out the .json ending.
    GameObject& menu = world.Instantiate("Prefab/Menu");
    EXPECT_EQ(menu.GetComponent<Canvas>()->sortingOrder, 2);
    const auto* image = menu.Find("Start")->GetComponent<UIImage>();
    EXPECT_EQ(image->image, "Art/UI/button.png");
    EXPECT_EQ(image->size, (Vec2{320, 96}));
    // The template gives three numbers, and the missing alpha becomes 1.
    EXPECT_EQ(image->color, (Color{1, 0.5f, 0.5f, 1}));
    EXPECT_EQ(menu.Find("Start")->GetComponent<Button>()->pressedColor, (Color{0.5f, 0.5f, 0.5f, 1}));
    const auto* label = menu.Find("Start/Label")->GetComponent<UIText>();
    EXPECT_EQ(label->text, "开始游戏");
    EXPECT_EQ(label->fontSize, 40);
    EXPECT_EQ(label->align, TextAlign::Left);
    // The bar reports its value as a share of the maximum: 30 / 120 = 0.25.
    EXPECT_FLOAT_EQ(menu.Find("Cost")->GetComponent<UIBar>()->Fraction(), 0.25f);
    EXPECT_EQ(menu.Find("Volume")->GetComponent<Slider>()->value(), 0.5f);
    EXPECT_EQ(menu.Find("List")->GetComponent<ScrollList>()->axis, ScrollList::Axis::Horizontal);

    DrawList drawn;
    BuildDrawList(world, drawn);
    // Only a lower bound, because the other widgets in the menu may add commands of their own
    // after these two.
    ASSERT_GE(drawn.commands.size(), 2u);
    EXPECT_EQ(drawn.commands[0].image, "Art/UI/button.png");
    // Position (0, -200) puts the centre at screen (960, 740); half of 320 by 96 takes that to the
    // corner (800, 692).
    EXPECT_EQ(drawn.commands[0].rect, (ScreenRect{800, 692, 320, 96}));
    EXPECT_EQ(drawn.commands[1].text, "开始游戏");

    try {
        world.Instantiate("Prefab/BadFill");
        // Reached only if the load wrongly succeeds. FAIL records the failure and returns from the
        // test.
        FAIL() << "expected an error";
    } catch (const EngineError& e) {
        // The message must name both the setting and the rejected value, so that whoever wrote the
        // template can find the mistake.
        EXPECT_NE(std::string(e.what()).find("fillMethod"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Radial"), std::string::npos) << e.what();
    }
    try {
        // An unknown key is an error, not something to skip, so a misspelt setting cannot go
        // unnoticed. The message names the key and the file.
        world.Instantiate("Prefab/BadKey");
        FAIL() << "expected an error";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("colour"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("BadKey.json"), std::string::npos) << e.what();
    }
}
