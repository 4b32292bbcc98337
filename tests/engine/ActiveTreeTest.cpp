// Activity through the object tree (SetActive, SetParent, templates) and the frame's
// hooks as components come, go, switch on and off, or have no Update of their own.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/Files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Log = std::vector<std::string>;

// Every instance appends to the log it was given, so one list shows the order across components.
// The tests declare the Log before the World, which means it is destroyed after it and the pointer
// stays valid for as long as the components live.
struct Hooks : Component {
    Log* log;
    std::string tag;
    Hooks(Log* l, std::string t) : log(l), tag(std::move(t)) {}
    void OnEnable() override { log->push_back(tag + ":OnEnable"); }
    void Start() override { log->push_back(tag + ":Start"); }
    void Update() override { log->push_back(tag + ":Update"); }
    void LateUpdate() override { log->push_back(tag + ":LateUpdate"); }
    void OnDisable() override { log->push_back(tag + ":OnDisable"); }
};

// Only a LateUpdate; its Update is the default.
struct LateOnly : Component {
    Log* log;
    explicit LateOnly(Log* l) : log(l) {}
    void LateUpdate() override { log->push_back("late"); }
};

// Makes a component on its object during its first Update.
struct Spawner : Component {
    Log* log;
    bool done = false;
    explicit Spawner(Log* l) : log(l) {}
    void Update() override {
        // exchange sets done before the component is added, so later Updates add nothing. The
        // spawner writes no entry of its own; it shows up in the log only through New.
        if (!std::exchange(done, true)) gameObject().AddComponent<Hooks>(log, "New");
    }
};

}  // namespace

TEST(ActiveTree, ActivityFollowsSelfAndEveryParent) {
    World world;
    GameObject& root = world.CreateObject("root");
    GameObject& mid = world.CreateObject("mid", &root);
    GameObject& leaf = world.CreateObject("leaf", &mid);
    GameObject& other = world.CreateObject("other");
    const auto active = [&] {
        return std::vector<bool>{root.activeInHierarchy(), mid.activeInHierarchy(), leaf.activeInHierarchy(),
                                 other.activeInHierarchy()};
    };
    struct Case {
        const char* step;
        std::function<void()> act;
        std::vector<bool> expected;  // root, mid, leaf, other
    };
    // The steps build on each other, so their order matters. Switching mid off under an inactive
    // root changes no visible value, but it is why the next step, root on, still gives false for
    // mid and leaf. Once leaf has moved away, later changes to mid no longer reach it.
    const Case cases[] = {
        {"all active at first", [] {}, {true, true, true, true}},
        {"root off: all below too", [&] { root.SetActive(false); }, {false, false, false, true}},
        {"mid off under an inactive root", [&] { mid.SetActive(false); }, {false, false, false, true}},
        {"root on: mid stays off, and leaf with it", [&] { root.SetActive(true); }, {true, false, false, true}},
        {"leaf moved under other: active again", [&] { leaf.SetParent(&other); }, {true, false, true, true}},
        {"other off carries leaf", [&] { other.SetActive(false); }, {true, false, false, false}},
        {"leaf back to being a root", [&] { leaf.SetParent(nullptr); }, {true, false, true, false}},
        {"mid moved under other, both off", [&] { mid.SetParent(&other); }, {true, false, true, false}},
        {"mid on, other still off", [&] { mid.SetActive(true); }, {true, false, true, false}},
        {"other on: mid on", [&] { other.SetActive(true); }, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(active(), c.expected) << c.step;
        // One probe per step stays under mid. None of them is read by active(), so they do not
        // disturb the expected rows.
        EXPECT_EQ(world.CreateObject("probe", &mid).activeInHierarchy(), mid.activeInHierarchy())
            << c.step << ": a new child takes its parent's activity";
    }
}

TEST(ActiveTree, ReparentingRunsTheHooksOfTheActivityItGainsOrLoses) {
    Log log;
    World world;
    GameObject& off = world.CreateObject("off");
    off.SetActive(false);
    GameObject& unit = world.CreateObject("unit");
    unit.AddComponent<Hooks>(&log, "U");
    // This frame gets the first OnEnable and Start out of the way, and the clear after it leaves
    // only what reparenting causes.
    world.Step();
    log.clear();
    unit.SetParent(&off);
    world.Step();
    EXPECT_EQ(log, (Log{"U:OnDisable"}));
    log.clear();
    unit.SetParent(nullptr);
    world.Step();
    // OnEnable comes again but Start does not, because it already ran in the first frame; a
    // component starts once, however often its object goes off and on.
    EXPECT_EQ(log, (Log{"U:OnEnable", "U:Update", "U:LateUpdate"}));
}

TEST(ActiveTree, ATemplateSwitchedOffAfterItsChildrenKeepsThemOff) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("lanebattle-active-tree-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Prefab");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Instantiate reads it. The "active" key stands after "children" on purpose: the
    // children must end up inactive although they are described first.
    std::ofstream(dir / "Prefab" / "Late.json")
        << R"({"name": "Late", "children": [{"name": "Child", "children": [{"name": "Grandchild"}]}], "active": false})";
    const std::string oldRoot = Files::DataRoot();
    Files::SetDataRoot(dir.string());
    {
        // The inner block destroys the World before the data root is put back and the directory is
        // removed.
        World world;
        GameObject& made = world.Instantiate("Prefab/Late");
        GameObject* grandchild = made.Find("Child/Grandchild");
        ASSERT_NE(grandchild, nullptr);
        EXPECT_FALSE(made.activeInHierarchy());
        EXPECT_FALSE(grandchild->activeInHierarchy());
        // Its own switch is still on and only the ancestor holds it back, so the single SetActive
        // on the top object below is enough to bring it to life.
        EXPECT_TRUE(grandchild->activeSelf());
        made.SetActive(true);
        EXPECT_TRUE(grandchild->activeInHierarchy());
    }
    Files::SetDataRoot(oldRoot);
    fs::remove_all(dir);
}

TEST(ActiveTree, HooksKeepCreationOrderAsComponentsComeGoAndSwitch) {
    Log log;
    World world;
    GameObject& g = world.CreateObject("g");
    // a and b are used again after more components have been added, so AddComponent must not move
    // the existing ones in memory.
    Hooks& a = g.AddComponent<Hooks>(&log, "A");
    g.AddComponent<Component>();  // nothing to run, between the others
    g.AddComponent<LateOnly>(&log);
    Hooks& b = g.AddComponent<Hooks>(&log, "B");
    b.SetEnabled(false);
    g.AddComponent<Spawner>(&log);
    // Drops what was logged while the components were added and B was switched off, so the
    // expected list starts with the frame itself.
    log.clear();
    world.Step();
    EXPECT_EQ(log, (Log{"A:Start", "A:Update", "New:OnEnable", "A:LateUpdate", "late"}))
        << "what Update makes waits for the next frame";

    // Frames later, a component switched on starts; the rest still runs in creation order.
    world.StepFrames(5);
    // New:Start fell within those five frames, which is why New has only its Update and LateUpdate
    // in the next list.
    log.clear();
    b.SetEnabled(true);
    world.Step();
    // Starts come before all Updates, so B:Start precedes A:Update although A is older. In the
    // Update and LateUpdate passes B then takes its place by creation, between A and New.
    EXPECT_EQ(log, (Log{"B:OnEnable", "B:Start", "A:Update", "B:Update", "New:Update", "A:LateUpdate", "late",
                        "B:LateUpdate", "New:LateUpdate"}));
    log.clear();

    a.SetEnabled(false);
    // Disabling takes effect at once and A logs nothing more, while destruction waits: B still
    // gets both updates, and its OnDisable closes the list. The reference b must not be used after
    // this Step.
    world.Destroy(b);
    world.Step();
    EXPECT_EQ(log,
              (Log{"A:OnDisable", "B:Update", "New:Update", "late", "B:LateUpdate", "New:LateUpdate", "B:OnDisable"}))
        << "a destroyed component runs to the end of its frame";
    log.clear();
    world.Step();
    EXPECT_EQ(log, (Log{"New:Update", "late", "New:LateUpdate"}));

    // A later component of a type already seen with the default Update still gets its LateUpdate.
    g.AddComponent<LateOnly>(&log);
    world.Step();
    log.clear();
    world.Step();
    // The second "late" comes after New because that component was created last, even though its
    // type was first seen before New existed.
    EXPECT_EQ(log, (Log{"New:Update", "late", "New:LateUpdate", "late"}));
}

// Whatever switches objects on and off or moves them between parents, each component's
// isActiveAndEnabled is its own switch and its object's activity in the tree.
TEST(ActiveTree, ComponentsAlwaysSeeTheirObjectsActivity) {
    World world;
    // A fixed seed replays the same sequence of operations, so a failing step number can be
    // reached again.
    std::mt19937 rng(7);
    // Gives an index from 0 to n - 1. n must not be 0, since n - 1 would wrap round to the largest
    // size_t; the callers below make sure their list has entries first.
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    for (int step = 0; step < 3000; ++step) {
        // The first four steps always create an object, so the other cases have something to pick
        // from. Nothing is destroyed during the run, which keeps the stored pointers valid.
        switch (objects.size() < 4 ? 0 : pick(6)) {
            case 0: {
                GameObject* parent = objects.empty() || pick(3) == 0 ? nullptr : objects[pick(objects.size())];
                objects.push_back(&world.CreateObject("g", parent));
                break;
            }
            case 1:
                components.push_back(&objects[pick(objects.size())]->AddComponent<Component>());
                break;
            case 2:
            case 3:
                objects[pick(objects.size())]->SetActive(pick(2) == 0);
                break;
            case 4: {
                GameObject& g = *objects[pick(objects.size())];
                GameObject* to = pick(4) == 0 ? nullptr : objects[pick(objects.size())];
                bool cycle = false;
                // Walks from the new parent up to its root. Meeting g on the way, or starting at g
                // itself, means the move would put g below itself, so the step is then left
                // without effect.
                for (GameObject* p = to; p; p = p->parent()) cycle = cycle || p == &g;
                if (!cycle) g.SetParent(to);
                break;
            }
            case 5:
                if (!components.empty()) components[pick(components.size())]->SetEnabled(pick(2) == 0);
                break;
        }
        // Every component is checked after every step, so a failure names the step that caused it.
        // No frame is run in between: the activity has to be right as soon as each call returns.
        for (const Component* c : components)
            ASSERT_EQ(c->isActiveAndEnabled(), c->enabled() && c->gameObject().activeInHierarchy()) << "step " << step;
    }
}
