#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Records the hooks it sees into a shared log.
struct Probe : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    Probe(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    void Awake() override { log->push_back(tag + ":Awake"); }
    void OnEnable() override { log->push_back(tag + ":OnEnable"); }
    void Start() override { log->push_back(tag + ":Start"); }
    void Update() override { log->push_back(tag + ":Update"); }
    void LateUpdate() override { log->push_back(tag + ":LateUpdate"); }
    void OnDisable() override { log->push_back(tag + ":OnDisable"); }
    void OnDestroy() override { log->push_back(tag + ":OnDestroy"); }
};

Routine CountFrames(int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame();
    }
}

Routine SetAfter(float seconds, bool* flag) {
    co_await Wait(seconds);
    *flag = true;
}

Routine EndAtOnce(int* steps) {
    ++*steps;
    co_return;
}

Routine EndAfterAFrame(int* steps) {
    ++*steps;
    co_await NextFrame();
    ++*steps;
}

Routine EndAfterAWait(int* steps) {  // 0.04 s: three frames of 1/60
    ++*steps;
    co_await Wait(0.04f);
    ++*steps;
}

Routine EndAfterAnUnscaledWait(int* steps) {  // 0.02 s: two frames
    ++*steps;
    co_await WaitUnscaled(0.02f);
    ++*steps;
}

}  // namespace

TEST(Core, HooksRunInFrameOrderAndCreationOrder) {
    std::vector<std::string> log;  // outlives the world, whose teardown still logs
    World world;
    auto& a = world.CreateObject("a");
    a.AddComponent<Probe>(&log, "A");
    auto& b = world.CreateObject("b");
    b.AddComponent<Probe>(&log, "B");
    EXPECT_EQ(log, (std::vector<std::string>{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
    log.clear();
    world.Step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"A:Start", "B:Start", "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"}));
}

TEST(Core, InactiveObjectStartsOnFirstActiveFrame) {
    std::vector<std::string> log;  // outlives the world, whose teardown still logs
    World world;
    auto& a = world.CreateObject("a");
    a.SetActive(false);
    a.AddComponent<Probe>(&log, "A");
    world.Step();
    EXPECT_TRUE(log.empty());
    a.SetActive(true);
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
}

TEST(Core, RefTurnsFalseAtEndOfFrameOfDestruction) {
    std::vector<std::string> log;  // outlives the world, whose teardown still logs
    World world;
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent);
    Ref<Probe> probe = &child.AddComponent<Probe>(&log, "C");
    Ref<GameObject> childRef = &child;
    world.Destroy(parent);
    EXPECT_TRUE(probe);  // destruction is deferred
    world.Step();
    EXPECT_FALSE(probe);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(probe.get(), nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "C:OnDestroy"), log.end());
    EXPECT_TRUE(world.roots().empty());
}

TEST(Core, EveryHandleWithoutALiveTargetIsFalse) {
    World world;
    auto& object = world.CreateObject("object");
    Ref<GameObject> live = &object;
    Ref<GameObject> copy = live;
    Ref<GameObject> moved = std::move(copy);  // keeps the address, not the flag
    const Ref<GameObject> none, null = nullptr, fromNull = static_cast<GameObject*>(nullptr);
    EXPECT_TRUE(live);
    EXPECT_TRUE(moved);
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_FALSE(none);
    EXPECT_FALSE(null);
    EXPECT_FALSE(fromNull);
    world.Destroy(object);
    world.Step();
    EXPECT_FALSE(live);
    EXPECT_FALSE(moved);
}

TEST(Core, RoutinesStopWithOwnerDeactivationAndDestruction) {
    std::vector<std::string> log;  // outlives the world, whose teardown still logs
    World world;
    auto& obj = world.CreateObject("owner");
    auto& probe = obj.AddComponent<Probe>(&log, "P");
    int frames = 0;
    probe.StartRoutine(CountFrames(&frames));
    EXPECT_EQ(frames, 1);  // runs to its first wait at once
    world.StepFrames(3);
    EXPECT_EQ(frames, 4);
    obj.SetActive(false);
    world.StepFrames(3);
    obj.SetActive(true);
    world.StepFrames(3);
    EXPECT_EQ(frames, 4);

    probe.StartRoutine(CountFrames(&frames));
    world.Destroy(obj);
    world.StepFrames(3);
    EXPECT_EQ(frames, 6);  // started (5), one more frame before the end-of-frame destruction (6)
}

TEST(Core, WaitUsesScaledTime) {
    std::vector<std::string> log;  // outlives the world, whose teardown still logs
    World world;
    auto& probe = world.CreateObject("owner").AddComponent<Probe>(&log, "P");
    bool done = false;
    world.time().timeScale = 0.5f;
    probe.StartRoutine(SetAfter(1.0f, &done));
    world.StepFrames(119);
    EXPECT_FALSE(done);
    world.StepFrames(2);
    EXPECT_TRUE(done);
}

// A routine's own countdown: a body that has finished stays finished on every later
// tick, whatever the frame's time does (paused, or a clock running back), and is never
// resumed again; one still waiting counts down and wakes as before.
TEST(Core, FinishedRoutinesStayFinishedOnLaterTicks) {
    struct Case {
        const char* name;
        Routine (*make)(int* steps);
        int ticksToFinish;  // ticks after Begin until Tick reports the end
    };
    const Case cases[] = {
        {"ends at once", EndAtOnce, 0},
        {"ends after a frame", EndAfterAFrame, 1},
        {"ends after a wait", EndAfterAWait, 3},
        {"ends after an unscaled wait", EndAfterAnUnscaledWait, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int steps = 0;
        Routine routine = c.make(&steps);
        bool running = routine.Begin();
        EXPECT_EQ(steps, 1);
        for (int i = 0; i < c.ticksToFinish; ++i) {
            EXPECT_TRUE(running) << "tick " << i;
            running = routine.Tick(1.0f / 60, 1.0f / 60);
        }
        EXPECT_FALSE(running);
        EXPECT_TRUE(routine.Done());
        const int finalSteps = steps;
        for (const float dt : {1.0f / 60, 0.0f, -5.0f, 1.0f / 60}) {
            EXPECT_FALSE(routine.Tick(dt, dt)) << "dt " << dt;
            EXPECT_FALSE(routine.Tick(dt, -dt)) << "dt " << dt;
        }
        EXPECT_EQ(steps, finalSteps) << "never resumed again";
    }
    EXPECT_FALSE(Routine{}.Tick(1, 1)) << "an empty routine has nothing to run";

    // A routine waiting for the next frame wakes on the next tick, paused or not.
    for (const float dt : {1.0f / 60, 0.0f, -5.0f}) {
        SCOPED_TRACE(dt);
        int steps = 0;
        Routine routine = EndAfterAFrame(&steps);
        EXPECT_TRUE(routine.Begin());
        EXPECT_FALSE(routine.Tick(dt, dt));
        EXPECT_EQ(steps, 2);
    }
}

TEST(Core, TransformsComposeMirroringAndScale) {
    World world;
    auto& container = world.CreateObject("container");
    container.transform().SetLocalScale({1.0f / 108, 1.0f / 108});
    auto& unit = world.CreateObject("unit", &container);
    unit.transform().SetLocalPosition({-540, 108});
    EXPECT_NEAR(unit.transform().position().x, -5.0f, 1e-5f);
    EXPECT_NEAR(unit.transform().position().y, 1.0f, 1e-5f);
    auto& area = world.CreateObject("area", &unit);
    area.transform().SetLocalPosition({108, 0});
    unit.transform().SetLocalRotationY(180);
    EXPECT_NEAR(area.transform().position().x, -6.0f, 1e-5f);  // mirrored: in front is now left
    area.transform().SetPosition({0, 0});
    EXPECT_NEAR(area.transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(area.transform().position().y, 0.0f, 1e-4f);
}

TEST(Core, ScenesReplaceObjectsButKeepSurvivors) {
    World world;
    int built = 0;
    world.RegisterScene("A", [&](World& w) {
        ++built;
        w.CreateObject("inA");
    });
    world.RegisterScene("B", [&](World& w) {
        ++built;
        w.CreateObject("inB");
    });
    world.LoadSceneNow("A");
    auto& keeper = world.CreateObject("keeper");
    world.DontDestroyOnLoad(keeper);
    world.LoadScene("B");
    EXPECT_EQ(world.activeScene(), "A");  // takes effect at the end of the frame
    world.Step();
    EXPECT_EQ(world.activeScene(), "B");
    EXPECT_EQ(world.FindObject("inA"), nullptr);
    EXPECT_NE(world.FindObject("inB"), nullptr);
    EXPECT_NE(world.FindObject("keeper"), nullptr);
    EXPECT_EQ(built, 2);
    EXPECT_THROW(world.LoadScene("H-NoSuchScence"), EngineError);
}

TEST(Core, RandomRangesStayInBounds) {
    World world(42);
    bool sawLow = false;
    for (int i = 0; i < 10000; ++i) {
        int v = world.random().Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        sawLow |= v == 3;
        float f = world.random().Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(world.random().Range(5, 5), 5);
    Random a(7), b(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU32(), b.NextU32());
}

namespace {
// Components with one, both or neither of the frame hooks, so that the world learns which
// types do nothing in each pass; the others must keep running, each in its own pass.
struct UpdatesOnly : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Update() override { log->push_back(tag + ":Update"); }
};
struct LateOnly : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void LateUpdate() override { log->push_back(tag + ":LateUpdate"); }
};
struct BothHooks : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Update() override { log->push_back(tag + ":Update"); }
    void LateUpdate() override { log->push_back(tag + ":LateUpdate"); }
};
struct NoHooks : Component {};

template <class T>
T& AddTagged(GameObject& g, std::vector<std::string>& log, const std::string& tag) {
    T& c = g.AddComponent<T>();
    c.log = &log;
    c.tag = tag;
    return c;
}
}  // namespace

TEST(Core, EachFramePassRunsOnlyTheHooksThereAreInCreationOrder) {
    std::vector<std::string> log;
    World world;
    GameObject& g = world.CreateObject("g");
    g.AddComponent<NoHooks>();
    AddTagged<LateOnly>(g, log, "L1");
    AddTagged<UpdatesOnly>(g, log, "U1");
    g.AddComponent<NoHooks>();
    Component& later = AddTagged<BothHooks>(g, log, "B1");
    later.SetEnabled(false);
    AddTagged<UpdatesOnly>(g, log, "U2");
    AddTagged<LateOnly>(g, log, "L2");
    const std::vector<std::string> frame{"U1:Update", "U2:Update", "L1:LateUpdate", "L2:LateUpdate"};
    for (int i = 0; i < 3; ++i) {  // the first frame learns the types with nothing to run
        log.clear();
        world.Step();
        EXPECT_EQ(log, frame) << "frame " << i;
    }
    // Made after the learning, and one switched on late: each still runs its own hooks.
    AddTagged<UpdatesOnly>(g, log, "U3");
    AddTagged<LateOnly>(g, log, "L3");
    g.AddComponent<NoHooks>();
    later.SetEnabled(true);
    world.Step();
    log.clear();
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"U1:Update", "B1:Update", "U2:Update", "U3:Update", "L1:LateUpdate",
                                             "B1:LateUpdate", "L2:LateUpdate", "L3:LateUpdate"}));
}

namespace {
Routine NoteEachFrame(std::vector<std::string>* log, std::string tag) {
    for (int i = 0;; ++i) {
        co_await NextFrame();
        log->push_back(tag + std::to_string(i));
    }
}
// Stops the routines of two others at its first frame, then ends at its third.
Routine StopOthers(std::vector<std::string>* log, Component* before, Component* after) {
    co_await NextFrame();
    log->push_back("stop");
    before->StopAllRoutines();
    after->StopAllRoutines();
    co_await NextFrame();
    co_await NextFrame();
    log->push_back("end");
}
}  // namespace

// Routines stopped by another's body in the middle of a pass, ahead of it in the list or
// behind, never run again; the rest keep their order, also past a routine that ended.
TEST(Core, RoutinesStoppedOrEndedInAPassNeverRunAgain) {
    std::vector<std::string> log;
    World world;
    GameObject& g = world.CreateObject("g");
    auto& a = g.AddComponent<NoHooks>();
    auto& b = g.AddComponent<NoHooks>();
    auto& c = g.AddComponent<NoHooks>();
    auto& d = g.AddComponent<NoHooks>();
    a.StartRoutine(NoteEachFrame(&log, "a"));
    b.StartRoutine(StopOthers(&log, &a, &c));
    c.StartRoutine(NoteEachFrame(&log, "c"));
    d.StartRoutine(NoteEachFrame(&log, "d"));
    world.StepFrames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "stop", "d0", "d1", "end", "d2", "d3", "d4"}));
    a.StartRoutine(NoteEachFrame(&log, "a again"));
    log.clear();
    world.StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"d5", "a again0", "d6", "a again1"}));
}

namespace {
Routine NoteAfter(std::vector<std::string>* log, std::string tag, Wait wait) {
    co_await wait;
    log->push_back(tag);
}
// Wakes on the next frame and starts another like it, from inside the frame loop's pass.
Routine StartAnother(std::vector<std::string>* log, Component* owner) {
    co_await NextFrame();
    log->push_back("starter");
    owner->StartRoutine(NoteAfter(log, "started", Wait(0)));
}
}  // namespace

// Every wait counts from the frame after its routine began, also one begun by another's
// body in the middle of a pass, on scaled or unscaled time; a routine whose owner is
// destroyed while it waits never wakes, and those around it keep their order.
TEST(Core, WaitsCountFromTheNextFrameAndEndWithTheirOwner) {
    std::vector<std::string> log;
    World world;
    world.time().timeScale = 0.5f;  // frames of 1/120 s of scaled time
    GameObject& g = world.CreateObject("g");
    GameObject& doomed = world.CreateObject("doomed");
    auto& keeper = g.AddComponent<NoHooks>();
    auto& goner = doomed.AddComponent<NoHooks>();
    keeper.StartRoutine(NoteAfter(&log, "scaled 0.02 s", Wait(0.02f)));            // 2.4 frames: the third
    goner.StartRoutine(NoteAfter(&log, "owner gone", Wait(0.02f)));                // would be the third
    keeper.StartRoutine(NoteAfter(&log, "unscaled 0.02 s", WaitUnscaled(0.02f)));  // 1.2 frames: the second
    keeper.StartRoutine(StartAnother(&log, &keeper));
    keeper.StartRoutine(NoteAfter(&log, "no wait", Wait(0)));
    const std::vector<std::vector<std::string>> frames = {
        {"starter", "no wait"},
        {"unscaled 0.02 s", "started"},
        {"scaled 0.02 s"},
        {},
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        log.clear();
        world.Step();
        EXPECT_EQ(log, frames[f]) << "frame " << f + 1;
        if (f == 0) world.Destroy(doomed);
    }
}

namespace {
Routine NoteFrames(std::string* log, std::string tag, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        *log += tag;
    }
}
}  // namespace

// Routines that are over wait in the list until a good part of it is: meanwhile they never
// run again, stopping their owner's routines again changes nothing, and the others keep
// their order, whichever of them end, are stopped or begin among them.
TEST(Core, RoutinesOverWhileOthersRunNeverRunAgain) {
    std::string log;  // a letter per routine's frame; '|' after those begun first
    World world;
    GameObject& g = world.CreateObject("g");
    std::vector<NoHooks*> owners;
    for (int k = 0; k < 6; ++k) {  // routine k runs k + 1 frames; 'z' runs on
        owners.push_back(&g.AddComponent<NoHooks>());
        owners.back()->StartRoutine(NoteFrames(&log, std::string(1, static_cast<char>('a' + k)), k + 1));
    }
    auto& last = g.AddComponent<NoHooks>();
    last.StartRoutine(NoteFrames(&log, "z", 100));
    auto& end = g.AddComponent<NoHooks>();
    end.StartRoutine(NoteFrames(&log, "|", 100));
    for (int frame = 1; frame <= 7; ++frame) {
        world.Step();
        if (frame == 2) owners[4]->StopAllRoutines();                       // e, from outside a pass
        if (frame == 3) owners[0]->StopAllRoutines();                       // a, ended already
        if (frame == 3) owners[1]->StartRoutine(NoteFrames(&log, "B", 2));  // begins behind the rest
    }
    EXPECT_EQ(log, "abcdefz|bcdefz|cdfz|dfz|Bfz|Bfz|z|");
}

namespace {
// On its first frame, begins many routines like it, so the list moves in the middle of a pass.
Routine BeginMany(std::string* log, Component* owner, int many) {
    co_await NextFrame();
    *log += '+';
    for (int k = 0; k < many; ++k) owner->StartRoutine(NoteFrames(log, ".", 1));
}
}  // namespace

// A body that begins enough routines to move the list: those behind it still run in their
// turn in the same pass, and the new ones from the next frame, in the order they began.
TEST(Core, RoutinesBehindABodyThatGrowsTheListRunInTheirTurn) {
    std::string log;
    World world;
    auto& owner = world.CreateObject("g").AddComponent<NoHooks>();
    owner.StartRoutine(NoteFrames(&log, "a", 3));
    owner.StartRoutine(BeginMany(&log, &owner, 64));
    owner.StartRoutine(NoteFrames(&log, "b", 3));
    world.Step();
    EXPECT_EQ(log, "a+b");
    world.Step();
    EXPECT_EQ(log,
              "a+b"
              "ab" +
                  std::string(64, '.'));
    world.Step();
    EXPECT_EQ(log,
              "a+b"
              "ab" +
                  std::string(64, '.') + "ab");
}
