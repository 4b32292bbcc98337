// Key presses reach the handler in front first; a drawn frame runs the world's steps
// per draw, read anew before each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// Appends "tag:code" to a log it does not own, with "r" added for a repeat, so one vector shows
// the order in which several handlers heard a key. The returned flag decides whether handlers
// further back hear it too.
struct KeyLog : Component, IKeyDownHandler {
    std::vector<std::string>* log;
    std::string tag;
    bool takes;
    KeyLog(std::vector<std::string>* l, std::string t, bool take) : log(l), tag(std::move(t)), takes(take) {}
    bool OnKeyDown(const KeyEvent& e) override {
        log->push_back(tag + ":" + std::to_string(static_cast<int>(e.key)) + (e.repeat ? "r" : ""));
        return takes;
    }
};

struct KeysFixture : ::testing::Test {
    // Declared before the world, so it is destroyed after it: the KeyLog components in the world
    // hold a pointer to it.
    std::vector<std::string> log;
    World world;
    GameObject& Canvased(const std::string& name, int order) {
        GameObject& c = world.CreateObject(name);
        c.AddComponent<Canvas>().sortingOrder = order;
        return c;
    }
    void Listen(GameObject& g, const std::string& tag, bool takes) { g.AddComponent<KeyLog>(&log, tag, takes); }
    // Queues the press and then steps the world, because queued presses are delivered during a
    // step.
    void Press(Key k, bool repeat = false) {
        world.ui().keys().Press(k, repeat);
        world.Step();
    }
};

}  // namespace

TEST_F(KeysFixture, TheFrontHearsFirstAndATakenKeyGoesNoFurther) {
    GameObject& scene = world.CreateObject("Scene");
    GameObject& hud = Canvased("Hud", 0);
    GameObject& popup = Canvased("Popup", 5);
    GameObject& hudChild = world.CreateObject("Window", &hud);
    Listen(scene, "scene", false);
    Listen(hud, "hud", false);
    Listen(hudChild, "window", false);  // drawn over its canvas
    Listen(popup, "popup", false);
    Press(Key::Escape);
    // Sorting order 5 puts the popup before the HUD at 0, and the scene object, which has no
    // canvas, comes last. 27 is the key's numeric code.
    EXPECT_EQ(log, (std::vector<std::string>{"popup:27", "window:27", "hud:27", "scene:27"}));

    log.clear();
    hudChild.GetComponent<KeyLog>()->takes = true;
    Press(Key::Space, true);
    EXPECT_EQ(log, (std::vector<std::string>{"popup:32r", "window:32r"}));

    log.clear();
    popup.SetActive(false);  // a closed window hears nothing
    hudChild.GetComponent<KeyLog>()->SetEnabled(false);
    Press(Letter('f'));
    EXPECT_EQ(log, (std::vector<std::string>{"hud:102", "scene:102"}));
    EXPECT_EQ(DigitOf(Key::Digit7), 7);
    EXPECT_EQ(DigitOf(Letter('a')), -1);
}

TEST_F(KeysFixture, PressesWaitForTheNextFrameAndComeInOrder) {
    GameObject& g = world.CreateObject("G");
    Listen(g, "g", false);
    world.ui().keys().Press(Key::Digit1);
    world.ui().keys().Press(Key::Digit2);
    EXPECT_TRUE(log.empty());
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"g:49", "g:50"}));
    world.Step();
    EXPECT_EQ(log.size(), 2u) << "a press is delivered once";
}

namespace {
// Drops the world back to one step per draw on a chosen frame.
struct SlowDown : Component {
    uint64_t atFrame = 0;
    void Update() override {
        // The frame count has already moved on when Update runs, so the second step after frame 5
        // sees 7 and lowers the setting in the middle of a drawn frame.
        if (world().time().frameCount == atFrame) world().stepsPerDraw = 1;
    }
};
}  // namespace

TEST(StepDrawnFrame, RunsTheStepsPerDrawAndStopsWhenTheGameDropsBackOrSaysEnough) {
    World world;
    EXPECT_EQ(StepDrawnFrame(world), 1);
    world.stepsPerDraw = 4;
    int before = 0;
    EXPECT_EQ(StepDrawnFrame(world, {}, [&] { ++before; }), 4);
    EXPECT_EQ(before, 4);
    // One step from the first call plus four from the second.
    EXPECT_EQ(world.time().frameCount, 5u);
    EXPECT_FLOAT_EQ(world.time().deltaTime, Time::kFrame) << "more frames, never longer ones";

    world.CreateObject("S").AddComponent<SlowDown>().atFrame = 7;
    EXPECT_EQ(StepDrawnFrame(world), 2) << "frames 6 and 7; 7 asked for 1x";
    EXPECT_EQ(StepDrawnFrame(world), 1);

    world.stepsPerDraw = 4;
    // The count stands at 8 here (5 + 2 + 1), so the condition allows the steps to 9 and 10 and
    // then stops the draw short of its four.
    EXPECT_EQ(StepDrawnFrame(world, [&] { return world.time().frameCount < 10; }), 2);
    world.stepsPerDraw = 0;
    EXPECT_EQ(StepDrawnFrame(world), 1) << "a drawn frame always steps";
}
