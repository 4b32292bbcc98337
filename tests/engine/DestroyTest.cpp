#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerArea.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Logs when a routine's frame lets go of it.
struct Held {
    Log* log;
    std::string tag;
    ~Held() { log->push_back(tag + " let go"); }
};

Routine NoteEachFrame(Log* log, std::string tag) {
    const Held held{log, tag};
    for (;;) {
        co_await NextFrame();
        log->push_back(tag);
    }
}

struct Runner : Component {};

Runner& SecondRunnerOf(GameObject& g) {
    g.AddComponent<Runner>();
    return g.AddComponent<Runner>();
}

// Logs its destruction hooks; in OnDestroy, also which of its kind the world still visits.
struct Hooked : Component {
    Log* log = nullptr;
    std::string tag;
    Hooked(Log* l, std::string t) : log(l), tag(std::move(t)) {}
    void OnDisable() override { log->push_back(tag + ":OnDisable"); }
    void OnDestroy() override {
        std::string seen;
        world().ForEachActive<Hooked>([&](const Hooked& h) { seen += h.tag; });
        log->push_back(tag + ":OnDestroy sees " + seen);
    }
};

// Objects with a routine each: a tree of three (the root's routine on its second component,
// the leaf's on its only one), a survivor, and a survivor's child destroyed alone.
struct RoutineTrees : ::testing::Test {
    Log log;  // outlives the world, whose teardown lets go of the routines still there
    World world;
    GameObject& root = world.CreateObject("root");
    GameObject& mid = world.CreateObject("mid", &root);
    GameObject& leaf = world.CreateObject("leaf", &mid);
    GameObject& survivor = world.CreateObject("survivor");
    Runner& onRoot = SecondRunnerOf(root);
    Runner& onLeaf = leaf.AddComponent<Runner>();
    Runner& onSurvivor = survivor.AddComponent<Runner>();
    Runner& onSurvivorAlone = world.CreateObject("alone", &survivor).AddComponent<Runner>();
    void SetUp() override {
        mid.AddComponent<Runner>();  // starts none
        onRoot.StartRoutine(NoteEachFrame(&log, "root"));
        onLeaf.StartRoutine(NoteEachFrame(&log, "leaf"));
        onSurvivor.StartRoutine(NoteEachFrame(&log, "survivor"));
        onSurvivorAlone.StartRoutine(NoteEachFrame(&log, "alone"));
        world.Step();
        log.clear();
    }
};

}  // namespace

TEST_F(RoutineTrees, ADestroyedTreesRoutinesEndWithItsFrameWhileOthersRunOn) {
    world.Destroy(root);
    world.Step();  // the routines still run this frame; the tree goes at its end, and they with it
    EXPECT_EQ(log, (Log{"root", "leaf", "survivor", "alone", "root let go", "leaf let go"}));
    log.clear();
    world.StepFrames(2);
    EXPECT_EQ(log, (Log{"survivor", "alone", "survivor", "alone"}));
}

TEST_F(RoutineTrees, ADestroyedComponentsRoutineEndsWithItsFrame) {
    world.Destroy(onSurvivorAlone);
    world.Step();
    EXPECT_EQ(log, (Log{"root", "leaf", "survivor", "alone", "alone let go"}));
    log.clear();
    world.Step();
    EXPECT_EQ(log, (Log{"root", "leaf", "survivor"}));
}

TEST_F(RoutineTrees, ATreeWithoutRoutinesGoesAloneAndTheRoutinesRunOn) {
    GameObject& plain = world.CreateObject("plain", &survivor);
    plain.AddComponent<Runner>();
    world.CreateObject("plain child", &plain).AddComponent<Runner>();
    world.Destroy(plain);
    world.StepFrames(2);
    EXPECT_EQ(log, (Log{"root", "leaf", "survivor", "alone", "root", "leaf", "survivor", "alone"}));
}

// The world going away runs every tree's hooks, root by root in order, all OnDisable of a
// tree before its OnDestroy; a hook meanwhile no longer finds the components already gone.
TEST(Destroy, TeardownRunsEachTreesHooksInOrderAndForgetsTheGone) {
    Log log;
    {
        World world;
        GameObject& a = world.CreateObject("a");
        a.AddComponent<Hooked>(&log, "a");
        world.CreateObject("a1", &a).AddComponent<Hooked>(&log, "1");
        world.CreateObject("b").AddComponent<Hooked>(&log, "b");
        world.Step();
    }
    EXPECT_EQ(log, (Log{"a:OnDisable", "1:OnDisable", "a:OnDestroy sees a1b", "1:OnDestroy sees a1b", "b:OnDisable",
                        "b:OnDestroy sees b"}));
}

namespace {
struct HearsExits : Component {
    Log* log = nullptr;
    explicit HearsExits(Log* l) : log(l) {}
    void OnTriggerEnter2D(TriggerArea& other) override {
        log->push_back(gameObject().name + " enters " + other.gameObject().name);
    }
    void OnTriggerExit2D(TriggerArea& other) override {
        log->push_back(gameObject().name + " exits " + other.gameObject().name);
    }
    void OnDestroy() override { log->push_back(gameObject().name + " destroyed"); }
};
}  // namespace

// Areas still meeting as the world goes away: in battle the one left hears the other leave;
// in the teardown every object is on its way out, and nobody hears a pair end.
TEST(Destroy, AreasMeetingAtTeardownEndWithoutReports) {
    Log log;
    {
        World world;
        const auto make = [&](const std::string& name) -> GameObject& {
            GameObject& g = world.CreateObject(name);
            g.AddComponent<Rigidbody2D>(BodyType::Dynamic);
            g.AddComponent<CircleArea>(1.0f);
            g.AddComponent<HearsExits>(&log);
            return g;
        };
        GameObject& a = make("a");
        world.CreateObject("a child", &a).AddComponent<HearsExits>(&log);
        make("b");
        GameObject& c = make("c");
        world.Step();
        std::sort(log.begin(), log.end());  // the order of the reports is the physics' own
        EXPECT_EQ(log, (Log{"a enters b", "a enters c", "b enters a", "b enters c", "c enters a", "c enters b"}));
        log.clear();
        world.Destroy(c);
        world.Step();
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, (Log{"a exits c", "b exits c", "c destroyed"}));
        log.clear();
    }
    EXPECT_EQ(log, (Log{"a destroyed", "a child destroyed", "b destroyed"}));
}
