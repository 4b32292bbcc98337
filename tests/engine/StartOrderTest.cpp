// When components start and in which order, as objects wake and sleep, components are
// switched on and off by other Start hooks, and many things are destroyed at once.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Writes its Start and Update down; its Start may do one more thing.
struct Noted : Component {
    Log* log;
    std::string tag;
    std::function<void()> onStart;
    Noted(Log* l, std::string t, std::function<void()> s = {}) : log(l), tag(std::move(t)), onStart(std::move(s)) {}
    void Start() override {
        log->push_back(tag + ":Start");
        if (onStart) onStart();
    }
    void Update() override { log->push_back(tag + ":Update"); }
};

Log Only(const Log& log, const std::string& suffix) {
    Log out;
    for (const auto& line : log)
        if (line.ends_with(suffix)) out.push_back(line);
    return out;
}

}  // namespace

// Components that waited frames on a sleeping object start the frame it wakes, in the
// order they were tried before: what an earlier Start made goes ahead of what waited
// behind it.
TEST(StartOrder, WaitingComponentsStartWhenWokenInTheOrderTheyWereTried) {
    Log log;
    World world;
    GameObject& sleeper = world.CreateObject("sleeper");
    sleeper.SetActive(false);
    GameObject& awake = world.CreateObject("awake");
    GameObject* made = nullptr;
    awake.AddComponent<Noted>(&log, "Y", [&] {
        made = &world.CreateObject("made");
        made->SetActive(false);
        made->AddComponent<Noted>(&log, "W");
    });
    sleeper.AddComponent<Noted>(&log, "Z");  // made after Y, asleep
    world.Step();
    EXPECT_EQ(Only(log, ":Start"), (Log{"Y:Start"}));

    world.StepFrames(30);  // nothing wakes: the waiting ones stay as they are
    EXPECT_EQ(Only(log, ":Start"), (Log{"Y:Start"}));

    log.clear();
    sleeper.SetActive(true);
    made->SetActive(true);
    world.Step();
    EXPECT_EQ(Only(log, ":Start"), (Log{"W:Start", "Z:Start"}));
    EXPECT_EQ(Only(log, ":Update"), (Log{"Y:Update", "Z:Update", "W:Update"})) << "updates go by creation order";
}

// A Start that switches on a component further down the list starts it in the same
// frame; one already passed starts on the next frame; one switched off in time waits.
TEST(StartOrder, StartHooksSwitchingOthersOnAndOffTakeEffectWhereTheListStands) {
    Log log;
    World world;
    GameObject& g = world.CreateObject("g");
    Noted& early = g.AddComponent<Noted>(&log, "early");
    Noted* late = nullptr;
    Noted* spared = nullptr;
    Noted& switcher = g.AddComponent<Noted>(&log, "switch", [&] {
        early.SetEnabled(true);
        late->SetEnabled(true);
        spared->SetEnabled(false);
    });
    late = &g.AddComponent<Noted>(&log, "late");
    spared = &g.AddComponent<Noted>(&log, "spared");
    for (Noted* n : {&early, &switcher, late, spared}) n->SetEnabled(false);
    world.StepFrames(2);  // all of them tried and found switched off
    EXPECT_TRUE(log.empty());

    switcher.SetEnabled(true);
    spared->SetEnabled(true);
    world.Step();
    EXPECT_EQ(Only(log, ":Start"), (Log{"switch:Start", "late:Start"}));
    log.clear();
    world.Step();
    EXPECT_EQ(Only(log, ":Start"), (Log{"early:Start"}));
    log.clear();
    world.StepFrames(3);
    EXPECT_TRUE(Only(log, ":Start").empty());
    spared->SetEnabled(true);
    world.Step();
    EXPECT_EQ(Only(log, ":Start"), (Log{"spared:Start"}));
}

// Components destroyed while they wait never start; the others around them still do,
// also when the destroyed ones' memory is taken by new components in the same frame.
TEST(StartOrder, DestroyedWaitingComponentsNeverStart) {
    Log log;
    World world;
    GameObject& asleep = world.CreateObject("asleep");
    asleep.SetActive(false);
    std::vector<GameObject*> doomed;
    for (int i = 0; i < 5; ++i) {
        GameObject& d = world.CreateObject("doomed", &asleep);
        d.AddComponent<Noted>(&log, "doomed" + std::to_string(i));
        doomed.push_back(&d);
    }
    asleep.AddComponent<Noted>(&log, "kept");
    world.Step();
    for (GameObject* d : doomed) world.Destroy(*d);
    GameObject& spawner = world.CreateObject("spawner");
    struct Respawn : Component {
        Log* log;
        explicit Respawn(Log* l) : log(l) {}
        void OnDestroy() override {
            for (int i = 0; i < 5; ++i) world().CreateObject("new").AddComponent<Noted>(log, "new" + std::to_string(i));
        }
    };
    spawner.AddComponent<Respawn>(&log);
    world.Destroy(spawner);
    world.Step();
    asleep.SetActive(true);
    log.clear();
    world.Step();
    EXPECT_EQ(Only(log, ":Start"),
              (Log{"kept:Start", "new0:Start", "new1:Start", "new2:Start", "new3:Start", "new4:Start"}));
}

// Many objects destroyed at once, some in one frame and some over several, leave the
// rest updating and visited in creation order, and new ones join at the end.
TEST(StartOrder, MassDestructionKeepsTheRestInCreationOrder) {
    Log log;
    World world;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 40; ++i) {
        GameObject& g = world.CreateObject("g" + std::to_string(i));
        g.AddComponent<Noted>(&log, std::to_string(i));
        objects.push_back(&g);
    }
    world.Step();
    Log expected;
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0)
            world.Destroy(*objects[static_cast<size_t>(i)]);
        else
            expected.push_back(std::to_string(i));
    }
    world.Step();
    for (int frame = 0; frame < 4; ++frame) {  // a few more, one frame after another
        world.Destroy(*world.FindObject("g" + std::to_string(1 + frame * 3)));
        std::erase(expected, std::to_string(1 + frame * 3));
        world.Step();
    }
    world.CreateObject("last").AddComponent<Noted>(&log, "last");
    expected.push_back("last");
    world.Step();
    log.clear();
    world.Step();
    Log updates;
    for (const auto& line : Only(log, ":Update")) updates.push_back(line.substr(0, line.size() - 7));
    EXPECT_EQ(updates, expected);
    Log visited;
    world.ForEachActive<Noted>([&](Noted& n) { visited.push_back(n.tag); });
    EXPECT_EQ(visited, expected);
}

// An Update that throws leaves the frame half done; what was learnt in it about the
// components with nothing to update must not leave them behind in the world's lists
// when they are destroyed before the next frame (the world torn down, a scene changed).
TEST(StartOrder, AThrowingUpdateLeavesTheListsSoundForWhatIsDestroyedNext) {
    struct NothingToUpdate : Component {};  // a type not seen before: learnt in the frame that throws
    struct Thrower : Component {
        bool thrown = false;
        void Update() override {
            if (!std::exchange(thrown, true)) throw std::runtime_error("bad frame");
        }
    };
    Log log;
    World world;
    world.RegisterScene("next", [&](World& w) { w.CreateObject("after").AddComponent<Noted>(&log, "after"); });
    for (int i = 0; i < 3; ++i) {
        GameObject& g = world.CreateObject("g");
        g.AddComponent<NothingToUpdate>();
        g.AddComponent<Thrower>();
        g.AddComponent<NothingToUpdate>();
    }
    EXPECT_THROW(world.Step(), std::runtime_error);
    world.LoadSceneNow("next");  // everything above is destroyed before another frame runs
    world.StepFrames(2);
    EXPECT_EQ(log, (Log{"after:Start", "after:Update", "after:Update"}));
}
