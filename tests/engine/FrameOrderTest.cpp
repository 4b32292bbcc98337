#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerArea.h"
#include "engine/services/Files.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Log = std::vector<std::string>;

// One component that hears every kind of step of a frame and writes it down.
struct Witness : Component, IPointerDownHandler {
    Log* log;
    explicit Witness(Log* l) : log(l) {}
    void Start() override { log->push_back("Start"); }
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
    void OnDestroy() override { log->push_back("OnDestroy"); }
    void OnPointerDown(const PointerEventData&) override { log->push_back("pointer"); }
    void OnTriggerEnter2D(TriggerArea&) override { log->push_back("trigger"); }
};

Routine NoteNextFrame(Log* log) {
    co_await NextFrame();
    log->push_back("routine");
}

}  // namespace

// The frame order documented in World.h, seen from the game's side in one frame:
// pointer, physics and its reports, Start, Update, routines, animator events, tweens,
// LateUpdate, destruction, scene change.
TEST(FrameOrder, OneFrameRunsEveryStepInTheDocumentedOrder) {
    const std::string oldRoot = Files::DataRoot();
    const fs::path dir = fs::temp_directory_path() / ("lanebattle-frame-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Animation");
    std::ofstream(dir / "Animation" / "beat.json")
        << R"({"states": [{"name": "idle", "length": 1, "loop": true, "events": [{"name": "Beat", "time": 0}]}]})";
    Files::SetDataRoot(dir.string());
    Log log;
    {
        World world;
        world.RegisterScene("next", [&](World&) { log.push_back("scene"); });

        auto& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto& widget = world.CreateObject("Button", &canvas);
        widget.AddComponent<UIImage>().size = {200, 200};
        auto& witness = widget.AddComponent<Witness>(&log);
        widget.AddComponent<Rigidbody2D>(BodyType::Dynamic, Vec2{1, 0});
        widget.AddComponent<CircleArea>(1.0f);
        widget.AddComponent<Animator>().Load("Animation/beat");
        widget.GetComponent<Animator>()->On("Beat", [&] { log.push_back("animator"); });

        auto& other = world.CreateObject("Other");
        other.transform().SetPosition({0.5f, 0});
        other.AddComponent<CircleArea>(1.0f);

        world.ui().pointer().Down({960, 540});
        witness.StartRoutine(NoteNextFrame(&log));
        world.tweens().Value(widget, 0, [](float) {}).OnComplete([&] {
            log.push_back("tween");
            world.Destroy(widget);
            world.LoadScene("next");
        });
        world.Step();
    }
    Files::SetDataRoot(oldRoot);
    fs::remove_all(dir);

    const Log expected = {"pointer",  "trigger", "Start",      "Update",    "routine",
                          "animator", "tween",   "LateUpdate", "OnDestroy", "scene"};
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(Log(log.begin(), log.begin() + static_cast<long>(expected.size())), expected);
}

namespace {
// Each overrides one of the two per-frame hooks and keeps the default of the other.
struct UpdatesOnly : Component {
    int* count;
    explicit UpdatesOnly(int* c) : count(c) {}
    void Update() override { ++*count; }
};
struct LateUpdatesOnly : Component {
    int* count;
    explicit LateUpdatesOnly(int* c) : count(c) {}
    void LateUpdate() override { ++*count; }
};
}  // namespace

// The world learns which types keep a default hook, and skips that hook for every
// component of the type made later: learning one hook's default must not drop the other
// hook of the same type, nor the same hook of another type.
TEST(FrameOrder, ATypeLearntIdleForOneHookStillRunsTheOther) {
    World world;
    int updates = 0;
    int lateUpdates = 0;
    world.CreateObject("first").AddComponent<UpdatesOnly>(&updates);
    world.CreateObject("second").AddComponent<LateUpdatesOnly>(&lateUpdates);
    world.Step();  // both defaults are learnt here
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(lateUpdates, 1);
    world.CreateObject("third").AddComponent<UpdatesOnly>(&updates);
    world.CreateObject("fourth").AddComponent<LateUpdatesOnly>(&lateUpdates);
    world.Step();
    world.Step();
    EXPECT_EQ(updates, 1 + 2 * 2);
    EXPECT_EQ(lateUpdates, 1 + 2 * 2);
}
