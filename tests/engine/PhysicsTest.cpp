#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

using namespace engine;

namespace {

// One report as a component heard it: "enter", "stay" or "exit", the hearing
// object's name and the other area's object's name.
struct Heard {
    std::string kind, self, other;
    bool operator==(const Heard&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Heard& h) { return os << h.self << " " << h.kind << " " << h.other; }

struct Recorder : Component {
    std::vector<Heard>* log = nullptr;
    explicit Recorder(std::vector<Heard>* l) : log(l) {}
    void OnTriggerEnter2D(TriggerArea& other) override {
        log->push_back({"enter", gameObject().name, other.gameObject().name});
    }
    void OnTriggerStay2D(TriggerArea& other) override {
        log->push_back({"stay", gameObject().name, other.gameObject().name});
    }
    void OnTriggerExit2D(TriggerArea& other) override {
        log->push_back({"exit", gameObject().name, other.gameObject().name});
    }
};

std::vector<Heard> Without(const std::vector<Heard>& heard, const std::string& kind) {
    std::vector<Heard> out;
    for (auto& h : heard)
        if (h.kind != kind) out.push_back(h);
    return out;
}

enum class Body { None, Static, Dynamic };

class PhysicsTest : public ::testing::Test {
protected:
    std::vector<Heard> log;  // outlives the world, whose teardown may still report
    World world;

    // An object at `at` with a body of the given kind and a recorder.
    GameObject& Make(const std::string& name, Vec2 at, Body body = Body::Dynamic, GameObject* parent = nullptr) {
        GameObject& g = world.CreateObject(name, parent);
        g.transform().SetLocalPosition(at);
        if (body != Body::None)
            g.AddComponent<Rigidbody2D>(body == Body::Dynamic ? BodyType::Dynamic : BodyType::Static);
        g.AddComponent<Recorder>(&log);
        return g;
    }
    std::vector<Heard> Step() {
        log.clear();
        world.Step();
        return log;
    }
};

// ---- enter / stay / exit ----

TEST_F(PhysicsTest, BodyPassingAnAreaEntersStaysAndExitsOnBothSides) {
    GameObject& runner = Make("runner", {-3, 0});
    runner.AddComponent<CircleArea>(0.5f);
    runner.GetComponent<Rigidbody2D>()->velocity = {6, 0};  // 0.1 a frame
    GameObject& post = Make("post", {0, 0}, Body::None);
    post.AddComponent<BoxArea>(Vec2{1, 1});

    bool wasOverlapping = false;
    int enters = 0, exits = 0, stays = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const auto heard = Step();
        // Circle of 0.5 around the runner against a unit box at the origin, on one line.
        const bool overlapping = std::abs(runner.transform().position().x) <= 1.0f;
        std::vector<Heard> expected;
        const char* kind = overlapping ? (wasOverlapping ? "stay" : "enter") : (wasOverlapping ? "exit" : nullptr);
        if (kind) expected = {{kind, "runner", "post"}, {kind, "post", "runner"}};
        ASSERT_EQ(heard, expected) << "frame " << frame << " at x=" << runner.transform().position().x;
        enters += overlapping && !wasOverlapping;
        exits += !overlapping && wasOverlapping;
        stays += overlapping && wasOverlapping;
        wasOverlapping = overlapping;
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_GT(stays, 10);
}

// Components that each have only one of the three hooks, next to ones with none.
struct EnterOnly : Component {
    std::vector<Heard>* log = nullptr;
    void OnTriggerEnter2D(TriggerArea& o) override { log->push_back({"enter", "enter-only", o.gameObject().name}); }
};
struct StayOnly : Component {
    std::vector<Heard>* log = nullptr;
    void OnTriggerStay2D(TriggerArea& o) override { log->push_back({"stay", "stay-only", o.gameObject().name}); }
};
struct ExitOnly : Component {
    std::vector<Heard>* log = nullptr;
    void OnTriggerExit2D(TriggerArea& o) override { log->push_back({"exit", "exit-only", o.gameObject().name}); }
};
struct Deaf : Component {};

TEST_F(PhysicsTest, EachReportReachesTheComponentsWithThatHookTimeAfterTime) {
    GameObject& walker = Make("walker", {5, 0});
    walker.AddComponent<CircleArea>(0.5f);
    walker.AddComponent<Deaf>();
    walker.AddComponent<ExitOnly>().log = &log;
    walker.AddComponent<StayOnly>().log = &log;
    walker.AddComponent<EnterOnly>().log = &log;
    GameObject& post = Make("post", {0, 0}, Body::None);
    post.AddComponent<CircleArea>(0.5f);
    // In and out twice: the defaults the others have met change nothing the second time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        walker.transform().SetLocalPosition({0.5f, 0});
        EXPECT_EQ(Step(),
                  (std::vector<Heard>{
                      {"enter", "walker", "post"}, {"enter", "enter-only", "post"}, {"enter", "post", "walker"}}));
        EXPECT_EQ(Step(), (std::vector<Heard>{
                              {"stay", "walker", "post"}, {"stay", "stay-only", "post"}, {"stay", "post", "walker"}}));
        walker.transform().SetLocalPosition({5, 0});
        EXPECT_EQ(Step(), (std::vector<Heard>{
                              {"exit", "walker", "post"}, {"exit", "exit-only", "post"}, {"exit", "post", "walker"}}));
        EXPECT_EQ(Step(), std::vector<Heard>{});
    }
}

// Hearing an enter, gives the other area's object a recorder, once asked to.
struct Recruiter : Component {
    std::vector<Heard>* log = nullptr;
    bool recruit = false;
    void OnTriggerEnter2D(TriggerArea& o) override {
        if (recruit && !o.gameObject().GetComponent<Recorder>()) o.gameObject().AddComponent<Recorder>(log);
    }
};

// An object none of whose components hears a kind of report is passed over for it; a
// component that comes later, between steps or from a hook in the middle of the
// reports, hears the next ones all the same.
TEST_F(PhysicsTest, AComponentAddedToAnObjectThatHeardNothingHearsTheNextReports) {
    GameObject& walker = Make("walker", {5, 0});
    walker.AddComponent<CircleArea>(0.5f);
    Recruiter& recruiter = walker.AddComponent<Recruiter>();
    recruiter.log = &log;
    GameObject& post = world.CreateObject("post");
    post.AddComponent<CircleArea>(0.5f);
    post.AddComponent<Deaf>();
    auto walk = [&](float x) { walker.transform().SetLocalPosition({x, 0}); };
    using Heards = std::vector<Heard>;

    walk(0.5f);
    EXPECT_EQ(Step(), (Heards{{"enter", "walker", "post"}}));
    EXPECT_EQ(Step(), (Heards{{"stay", "walker", "post"}}));
    post.AddComponent<Recorder>(&log);  // while they overlap
    EXPECT_EQ(Step(), (Heards{{"stay", "walker", "post"}, {"stay", "post", "walker"}}));
    walk(5);
    EXPECT_EQ(Step(), (Heards{{"exit", "walker", "post"}, {"exit", "post", "walker"}}));

    // Another that has met an enter and an exit with nobody to hear them; then the
    // walker's enter hook gives it a recorder before its side of the next enter.
    GameObject& other = world.CreateObject("other");
    other.AddComponent<CircleArea>(0.5f);
    other.AddComponent<Deaf>();
    other.transform().SetLocalPosition({-5, 0});
    walk(-5);
    EXPECT_EQ(Step(), (Heards{{"enter", "walker", "other"}}));
    walk(-10);
    EXPECT_EQ(Step(), (Heards{{"exit", "walker", "other"}}));
    recruiter.recruit = true;
    walk(-5);
    EXPECT_EQ(Step(), (Heards{{"enter", "walker", "other"}, {"enter", "other", "walker"}}));
}

TEST_F(PhysicsTest, ReportsComeSortedByTheAreasCreationOrder) {
    // Created out of lane order: c first, then a, then b, all overlapping each other.
    GameObject& c = Make("c", {0.2f, 0});
    c.AddComponent<CircleArea>(1.0f);
    GameObject& a = Make("a", {0, 0});
    a.AddComponent<CircleArea>(1.0f);
    GameObject& b = Make("b", {-0.2f, 0});
    b.AddComponent<BoxArea>(Vec2{1, 1});
    const auto heard = Step();
    EXPECT_EQ(heard, (std::vector<Heard>{{"enter", "c", "a"},
                                         {"enter", "a", "c"},
                                         {"enter", "c", "b"},
                                         {"enter", "b", "c"},
                                         {"enter", "a", "b"},
                                         {"enter", "b", "a"}}));
    // The next step reports the same pairs, in the same order, as stays.
    const auto again = Step();
    ASSERT_EQ(again.size(), heard.size());
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(again[i], (Heard{"stay", heard[i].self, heard[i].other}));
}

// ---- run-time changes of shape, offset and layer ----

struct ChangeCase {
    const char* name;
    bool circle;          // the changed area: circle of radius 1 or box of size 2x2, at the origin
    bool overlapAtFirst;  // the other area, a unit circle, starts at x=1.5 (overlap) or x=3.5 (apart)
    void (*change)(TriggerArea&);
    const char* expected;  // what the second step reports: "stay", "enter", "exit" or ""
};

const ChangeCase kChanges[] = {
    {"circle shrinks, still overlapping", true, true,
     [](TriggerArea& a) { static_cast<CircleArea&>(a).SetRadius(0.7f); }, "stay"},
    {"circle shrinks apart", true, true, [](TriggerArea& a) { static_cast<CircleArea&>(a).SetRadius(0.4f); }, "exit"},
    {"circle grows into reach", true, false, [](TriggerArea& a) { static_cast<CircleArea&>(a).SetRadius(2.6f); },
     "enter"},
    {"circle grows while overlapping", true, true, [](TriggerArea& a) { static_cast<CircleArea&>(a).SetRadius(3); },
     "stay"},
    {"box narrows, still overlapping", false, true,
     [](TriggerArea& a) {
         static_cast<BoxArea&>(a).SetSize({1.4f, 0.2f});
     },
     "stay"},
    {"box narrows apart", false, true,
     [](TriggerArea& a) {
         static_cast<BoxArea&>(a).SetSize({0.8f, 2});
     },
     "exit"},
    {"box widens into reach", false, false,
     [](TriggerArea& a) {
         static_cast<BoxArea&>(a).SetSize({5.2f, 1});
     },
     "enter"},
    {"offset moves it away", true, true,
     [](TriggerArea& a) {
         a.SetOffset({-2, 0});
     },
     "exit"},
    {"offset moves it closer", false, false,
     [](TriggerArea& a) {
         a.SetOffset({1.6f, 0});
     },
     "enter"},
    {"offset moves within the overlap", true, true,
     [](TriggerArea& a) {
         a.SetOffset({0.3f, 0.2f});
     },
     "stay"},
    {"nothing changes, apart", true, false, [](TriggerArea&) {}, ""},
};

TEST_F(PhysicsTest, ResizingAndMovingAnAreaReportsOnlyWhatChanged) {
    for (const auto& c : kChanges) {
        SCOPED_TRACE(c.name);
        GameObject& changed = Make(std::string("changed-") + c.name, {0, 0}, Body::Static);
        TriggerArea& area = c.circle ? static_cast<TriggerArea&>(changed.AddComponent<CircleArea>(1.0f))
                                     : static_cast<TriggerArea&>(changed.AddComponent<BoxArea>(Vec2{2, 2}));
        GameObject& other = Make(std::string("other-") + c.name, {c.overlapAtFirst ? 1.5f : 3.5f, 0});
        other.AddComponent<CircleArea>(1.0f);

        const auto first = Step();
        EXPECT_EQ(first.size(), c.overlapAtFirst ? 2u : 0u);
        c.change(area);
        const auto second = Step();
        std::vector<Heard> expected;
        if (*c.expected) expected = {{c.expected, changed.name, other.name}, {c.expected, other.name, changed.name}};
        EXPECT_EQ(second, expected);
        world.Destroy(changed);
        world.Destroy(other);
        Step();
    }
}

TEST_F(PhysicsTest, ChangingLayersTakesAnObjectOutOfPerceptionAndBack) {
    GameObject& unit = Make("unit", {0, 0});
    unit.AddComponent<BoxArea>(Vec2{1, 1});
    GameObject& tower = Make("tower", {0.5f, 0}, Body::Static);
    tower.AddComponent<BoxArea>(Vec2{1, 1});
    EXPECT_EQ(Step().size(), 2u);

    unit.SetLayer(Layers::BeyondBattle);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"exit", "unit", "tower"}, {"exit", "tower", "unit"}}));
    EXPECT_EQ(Step(), std::vector<Heard>{});
    unit.SetLayer(Layers::Default);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"enter", "unit", "tower"}, {"enter", "tower", "unit"}}));

    // A matrix of our own: CharacterPrepare and Default do not meet.
    world.physics().SetLayerCollision(Layers::CharacterPrepare, Layers::Default, false);
    EXPECT_FALSE(world.physics().LayersCollide(Layers::Default, Layers::CharacterPrepare));
    tower.SetLayer(Layers::CharacterPrepare);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"exit", "unit", "tower"}, {"exit", "tower", "unit"}}));
    unit.SetLayer(Layers::CharacterPrepare);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"enter", "unit", "tower"}, {"enter", "tower", "unit"}}));
    // BeyondBattle meets nothing, not even itself.
    unit.SetLayer(Layers::BeyondBattle);
    tower.SetLayer(Layers::BeyondBattle);
    EXPECT_EQ(Step().size(), 2u);  // the exits
    EXPECT_EQ(Step(), std::vector<Heard>{});
    EXPECT_THROW(world.physics().SetLayerCollision(32, 0, true), EngineError);
}

// Filter bits: two areas pair only where each one's category meets the other's mask,
// on top of the layers; a change takes the pair out or back at the next step.
TEST(PhysicsFilter, BitsDecideWhichAreasPair) {
    struct Case {
        const char* name;
        uint32_t sightCategory, sightMask, boxCategory, boxMask;
        bool pair;
    };
    const Case cases[] = {
        {"every bit, as made", ~0u, ~0u, ~0u, ~0u, true},
        {"the sight masks the box's category out", ~0u, ~2u, 2u, ~0u, false},
        {"the sight masks another category out", ~0u, ~1u, 2u, ~0u, true},
        {"the box masks the sight's category out", 4u, ~0u, 2u, ~4u, false},
        {"the box's mask meets the sight's category", 4u, ~0u, 2u, 4u, true},
        {"no category at all", 0u, ~0u, ~0u, ~0u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        std::vector<Heard> heard;
        GameObject& sightObject = w.CreateObject("sight");
        sightObject.AddComponent<Rigidbody2D>(BodyType::Dynamic);
        sightObject.AddComponent<Recorder>(&heard);
        auto& sight = sightObject.AddComponent<CircleArea>(2.0f);
        GameObject& boxObject = w.CreateObject("box");
        boxObject.transform().SetLocalPosition({1, 0});
        boxObject.AddComponent<Recorder>(&heard);
        auto& box = boxObject.AddComponent<BoxArea>(Vec2{1, 1});
        sight.SetFilter(c.sightCategory, c.sightMask);
        box.SetFilter(c.boxCategory, c.boxMask);
        w.Step();
        EXPECT_EQ(heard.size(), c.pair ? 2u : 0u);
        EXPECT_EQ(w.physics().pairCount(), c.pair ? 1u : 0u);

        // Every bit again: the pair comes (or stays); the filter back: it goes (or stays).
        heard.clear();
        sight.SetFilter(~0u, ~0u);
        box.SetFilter(~0u, ~0u);
        w.Step();
        EXPECT_EQ(heard, (std::vector<Heard>{{c.pair ? "stay" : "enter", "sight", "box"},
                                             {c.pair ? "stay" : "enter", "box", "sight"}}));
        heard.clear();
        sight.SetFilter(c.sightCategory, c.sightMask);
        box.SetFilter(c.boxCategory, c.boxMask);
        w.Step();
        if (c.pair)
            EXPECT_EQ(heard, (std::vector<Heard>{{"stay", "sight", "box"}, {"stay", "box", "sight"}}));
        else
            EXPECT_EQ(heard, (std::vector<Heard>{{"exit", "sight", "box"}, {"exit", "box", "sight"}}));
    }
}

// ---- bodies ----

TEST_F(PhysicsTest, OnlyPairsWithADynamicBodyReport) {
    const Body kinds[] = {Body::None, Body::Static, Body::Dynamic};
    int n = 0;
    for (Body a : kinds)
        for (Body b : kinds) {
            const std::string suffix = std::to_string(n++);
            GameObject& ga = Make("a" + suffix, {0, 0}, a);
            ga.AddComponent<CircleArea>(1.0f);
            GameObject& gb = Make("b" + suffix, {0.5f, 0}, b);
            gb.AddComponent<BoxArea>(Vec2{1, 1});
            const bool reports = a == Body::Dynamic || b == Body::Dynamic;
            EXPECT_EQ(Step().size(), reports ? 2u : 0u) << suffix;
            // Switching a body's type at run time is taken up at the next step.
            if (auto* body = ga.GetComponent<Rigidbody2D>(); body && !reports) {
                body->bodyType = BodyType::Dynamic;
                EXPECT_EQ(Step(), (std::vector<Heard>{{"enter", ga.name, gb.name}, {"enter", gb.name, ga.name}}));
                body->bodyType = BodyType::Static;
                EXPECT_EQ(Step(), (std::vector<Heard>{{"exit", ga.name, gb.name}, {"exit", gb.name, ga.name}}));
            }
            world.Destroy(ga);
            world.Destroy(gb);
            Step();
        }
}

TEST_F(PhysicsTest, AreasBelongToTheNearestBodyAndOneBodysAreasNeverPair) {
    // unit (dynamic body) > hitbox (area) and sight (area); unit > rider (its own body) > lance.
    GameObject& unit = Make("unit", {0, 0});
    GameObject& hitbox = Make("hitbox", {0, 0}, Body::None, &unit);
    hitbox.AddComponent<BoxArea>(Vec2{1, 1});
    GameObject& sight = Make("sight", {0.2f, 0}, Body::None, &unit);
    sight.AddComponent<CircleArea>(2.0f);
    EXPECT_EQ(Step(), std::vector<Heard>{});
    EXPECT_EQ(hitbox.GetComponent<TriggerArea>()->attachedRigidbody(), unit.GetComponent<Rigidbody2D>());

    GameObject& rider = Make("rider", {0.1f, 0}, Body::Dynamic, &unit);
    GameObject& lance = Make("lance", {0, 0}, Body::None, &rider);
    lance.AddComponent<CircleArea>(0.3f);
    EXPECT_EQ(lance.GetComponent<TriggerArea>()->attachedRigidbody(), rider.GetComponent<Rigidbody2D>());
    EXPECT_EQ(Step(), (std::vector<Heard>{{"enter", "hitbox", "lance"},
                                          {"enter", "lance", "hitbox"},
                                          {"enter", "sight", "lance"},
                                          {"enter", "lance", "sight"}}));

    // Moving the lance under the unit's own body ends both pairs.
    lance.SetParent(&hitbox);
    EXPECT_EQ(Without(Step(), "stay"), (std::vector<Heard>{{"exit", "hitbox", "lance"},
                                                           {"exit", "lance", "hitbox"},
                                                           {"exit", "sight", "lance"},
                                                           {"exit", "lance", "sight"}}));
    // Back under the rider, then the rider loses its body: the lance is the unit's again.
    lance.SetParent(&rider);
    EXPECT_EQ(Without(Step(), "stay").size(), 4u);
    world.Destroy(*rider.GetComponent<Rigidbody2D>());
    EXPECT_EQ(Without(Step(), "stay").size(), 0u);  // the body goes at the end of that frame
    EXPECT_EQ(Without(Step(), "stay").size(), 4u);  // the four exits

    // The rider gets a body again: the lance is its own once more and meets the unit's areas.
    rider.AddComponent<Rigidbody2D>(BodyType::Dynamic);
    EXPECT_EQ(Without(Step(), "stay").size(), 4u);
    // A body that comes or goes elsewhere on the lane changes nobody's body here.
    GameObject& bystander = Make("bystander", {30, 0});
    EXPECT_EQ(Without(Step(), "stay").size(), 0u);
    world.Destroy(bystander);
    EXPECT_EQ(Without(Step(), "stay").size(), 0u);
    EXPECT_EQ(Without(Step(), "stay").size(), 0u);
    lance.SetParent(&hitbox);
    EXPECT_EQ(Without(Step(), "stay").size(), 4u);  // under the unit's body again: the four exits
}

// A body that came to an object while an area was away from under it, the area back
// under it before the next step: the area belongs to that body, though the objects above
// it are the very ones they were when it was last placed.
TEST_F(PhysicsTest, AnAreaBackUnderAnObjectThatGotABodyMeanwhileBelongsToThatBody) {
    GameObject& unit = Make("unit", {0, 0}, Body::None);
    unit.AddComponent<BoxArea>(Vec2{1, 1});
    GameObject& hitbox = Make("hitbox", {0, 0}, Body::None, &unit);
    auto& area = hitbox.AddComponent<BoxArea>(Vec2{1, 1});
    GameObject& elsewhere = world.CreateObject("elsewhere");
    Step();
    ASSERT_NE(world.physics().proxyOf(area), nullptr);
    EXPECT_EQ(world.physics().proxyOf(area)->body, 0u);

    hitbox.SetParent(&elsewhere);
    auto& body = unit.AddComponent<Rigidbody2D>(BodyType::Dynamic);
    hitbox.SetParent(&unit);
    Step();
    EXPECT_EQ(world.physics().proxyOf(area)->body, body.creationIndex());
    EXPECT_TRUE(world.physics().proxyOf(area)->dynamic);
}

TEST_F(PhysicsTest, DynamicBodiesMoveByVelocityInWorldUnits) {
    // The unit containers of the game: scale 1/108, local coordinates in pixels.
    GameObject& container = world.CreateObject("container");
    container.transform().SetLocalScale({1.0f / 108, 1.0f / 108});
    container.transform().SetLocalRotationY(180);
    GameObject& walker = Make("walker", {0, 0}, Body::Dynamic, &container);
    walker.GetComponent<Rigidbody2D>()->velocity = {1.5f, -0.5f};
    GameObject& tower = Make("tower", {2, 2}, Body::Static);
    tower.GetComponent<Rigidbody2D>()->velocity = {1, 1};  // static: ignored
    world.StepFrames(60);
    EXPECT_NEAR(walker.transform().position().x, 1.5f, 1e-3);
    EXPECT_NEAR(walker.transform().position().y, -0.5f, 1e-3);
    EXPECT_EQ(tower.transform().position(), (Vec2{2, 2}));

    // A disabled body and a paused clock move nothing.
    walker.GetComponent<Rigidbody2D>()->SetEnabled(false);
    world.StepFrames(10);
    EXPECT_NEAR(walker.transform().position().x, 1.5f, 1e-3);
    walker.GetComponent<Rigidbody2D>()->SetEnabled(true);
    world.time().timeScale = 0;
    world.StepFrames(10);
    EXPECT_NEAR(walker.transform().position().x, 1.5f, 1e-3);
}

TEST_F(PhysicsTest, APausedClockReportsNothingUntilItRunsAgain) {
    GameObject& a = Make("a", {0, 0});
    a.AddComponent<CircleArea>(1.0f);
    world.time().timeScale = 0;
    GameObject& b = Make("b", {1, 0});
    b.AddComponent<CircleArea>(1.0f);
    EXPECT_EQ(Step(), std::vector<Heard>{});
    world.time().timeScale = 0.2f;
    EXPECT_EQ(Step(), (std::vector<Heard>{{"enter", "a", "b"}, {"enter", "b", "a"}}));
}

// ---- leaving the simulation ----

TEST_F(PhysicsTest, DeactivatedDisabledAndDestroyedAreasExitOnce) {
    GameObject& hero = Make("hero", {0, 0});
    TriggerArea& heroArea = hero.AddComponent<CircleArea>(1.0f);
    GameObject& foe = Make("foe", {1, 0});
    foe.AddComponent<BoxArea>(Vec2{1, 1});
    EXPECT_EQ(Step().size(), 2u);

    // An inactive object hears nothing; the other side hears the exit.
    foe.SetActive(false);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"exit", "hero", "foe"}}));
    EXPECT_EQ(Step(), std::vector<Heard>{});
    foe.SetActive(true);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"enter", "hero", "foe"}, {"enter", "foe", "hero"}}));

    // A disabled area on an active object: both objects hear the exit.
    heroArea.SetEnabled(false);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"exit", "hero", "foe"}, {"exit", "foe", "hero"}}));
    heroArea.SetEnabled(true);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"enter", "hero", "foe"}, {"enter", "foe", "hero"}}));

    // Destroyed: it takes no part in the step after Destroy; the exit comes at once.
    world.Destroy(foe);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"exit", "hero", "foe"}}));
    EXPECT_EQ(Step(), std::vector<Heard>{});
    EXPECT_EQ(world.physics().areaCount(), 1u);
}

// Destroys the other area's object when it enters.
struct Bomb : Component {
    void OnTriggerEnter2D(TriggerArea& other) override { world().Destroy(other.gameObject()); }
};

TEST_F(PhysicsTest, AnAreaDestroyedDuringReportsHearsAndIsNamedNoMore) {
    GameObject& bomb = Make("bomb", {0, 0});
    bomb.AddComponent<CircleArea>(0.5f);
    bomb.AddComponent<Bomb>();
    GameObject& victim = Make("victim", {0.5f, 0});
    victim.AddComponent<CircleArea>(0.5f);
    GameObject& witness = Make("witness", {1.2f, 0});
    witness.AddComponent<CircleArea>(0.5f);
    const auto heard = Step();
    // bomb-victim comes first: the bomb hears the enter and destroys the victim, who
    // then hears nothing; the victim-witness pair is not reported at all. The exit of
    // the bomb-victim pair reaches the bomb when the victim goes at the end of the frame.
    EXPECT_EQ(heard, (std::vector<Heard>{{"enter", "bomb", "victim"}, {"exit", "bomb", "victim"}}));
    EXPECT_EQ(Step(), std::vector<Heard>{});
}

// Hides the first area's object that enters.
struct Hider : Component {
    bool done = false;
    void OnTriggerEnter2D(TriggerArea& other) override {
        if (!std::exchange(done, true)) other.gameObject().SetActive(false);
    }
};

TEST_F(PhysicsTest, AnAreaDeactivatedDuringReportsHearsNothingAndItsPairsEndNextStep) {
    GameObject& hider = Make("hider", {0, 0});
    hider.AddComponent<CircleArea>(0.5f);
    hider.AddComponent<Hider>();
    GameObject& target = Make("target", {0.5f, 0});
    target.AddComponent<CircleArea>(0.5f);
    GameObject& witness = Make("witness", {1.2f, 0});
    witness.AddComponent<CircleArea>(0.5f);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"enter", "hider", "target"}}));
    // Only the side that heard the enter hears the exit.
    EXPECT_EQ(Step(), (std::vector<Heard>{{"exit", "hider", "target"}}));
    target.SetActive(true);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"enter", "hider", "target"},
                                          {"enter", "target", "hider"},
                                          {"enter", "target", "witness"},
                                          {"enter", "witness", "target"}}));
}

// On its first enter, does something to another object that a later pair of the same
// step concerns: that pair's reports must follow what it did.
struct Meddler : Component {
    std::function<void()> act;
    void OnTriggerEnter2D(TriggerArea&) override {
        if (act) std::exchange(act, nullptr)();
    }
};

TEST(PhysicsReports, WhatAHookDoesToAnotherAreaHoldsForTheRestOfTheReports) {
    std::vector<Heard> log;
    // The pair meddler-first is reported before target-witness; the target has no
    // component to hear it at first, under a holder with no body.
    const std::vector<Heard> meddled{{"enter", "meddler", "first"}, {"enter", "first", "meddler"}};
    const std::vector<Heard> untouched{
        {"enter", "meddler", "first"}, {"enter", "first", "meddler"}, {"enter", "witness", "target"}};
    struct Case {
        const char* what;
        std::function<void(GameObject& holder, GameObject& target, TriggerArea& area)> act;
        std::vector<Heard> heard;
    } cases[] = {
        {"nothing", [](GameObject&, GameObject&, TriggerArea&) {}, untouched},
        {"deactivates the holder", [](GameObject& holder, GameObject&, TriggerArea&) { holder.SetActive(false); },
         meddled},
        {"destroys the holder", [](GameObject& holder, GameObject&, TriggerArea&) { holder.world().Destroy(holder); },
         meddled},
        {"disables the area", [](GameObject&, GameObject&, TriggerArea& area) { area.SetEnabled(false); }, meddled},
        {"gives the target a hearer",
         [&log](GameObject&, GameObject& target, TriggerArea&) { target.AddComponent<Recorder>(&log); },
         {{"enter", "meddler", "first"},
          {"enter", "first", "meddler"},
          {"enter", "target", "witness"},
          {"enter", "witness", "target"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World fresh;
        GameObject& meddler = fresh.CreateObject("meddler");
        meddler.AddComponent<Rigidbody2D>(BodyType::Dynamic);
        meddler.AddComponent<Recorder>(&log);
        meddler.AddComponent<CircleArea>(0.5f);
        auto& hook = meddler.AddComponent<Meddler>();
        GameObject& first = fresh.CreateObject("first");
        first.transform().SetLocalPosition({0.5f, 0});
        first.AddComponent<Recorder>(&log);
        first.AddComponent<CircleArea>(0.5f);
        GameObject& holder = fresh.CreateObject("holder");
        holder.transform().SetLocalPosition({10, 0});
        GameObject& target = fresh.CreateObject("target", &holder);
        TriggerArea& area = target.AddComponent<CircleArea>(0.5f);
        GameObject& witness = fresh.CreateObject("witness");
        witness.transform().SetLocalPosition({10.5f, 0});
        witness.AddComponent<Rigidbody2D>(BodyType::Dynamic);
        witness.AddComponent<Recorder>(&log);
        witness.AddComponent<CircleArea>(0.5f);
        hook.act = [&] { c.act(holder, target, area); };
        log.clear();
        fresh.Step();
        EXPECT_EQ(log, c.heard);
    }
}

// Moves its own object to BeyondBattle on the first enter, and adds an area to a new object.
struct Shy : Component {
    bool done = false;
    std::vector<Heard>* log = nullptr;
    void OnTriggerEnter2D(TriggerArea&) override {
        if (done) return;
        done = true;
        gameObject().SetLayer(Layers::BeyondBattle);
        GameObject& late = world().CreateObject("late");
        late.AddComponent<Recorder>(log);
        late.AddComponent<CircleArea>(5.0f);
        late.AddComponent<Rigidbody2D>();
    }
};

TEST_F(PhysicsTest, HooksMayChangeLayersAndAddAreasDuringReports) {
    GameObject& shy = Make("shy", {0, 0});
    shy.AddComponent<CircleArea>(0.5f);
    shy.AddComponent<Shy>().log = &log;
    GameObject& other = Make("other", {0.5f, 0});
    other.AddComponent<CircleArea>(0.5f);
    EXPECT_EQ(Step(), (std::vector<Heard>{{"enter", "shy", "other"}, {"enter", "other", "shy"}}));
    // The layer change shows at the next step; the late area joins then.
    EXPECT_EQ(Step(), (std::vector<Heard>{{"exit", "shy", "other"},
                                          {"exit", "other", "shy"},
                                          {"enter", "other", "late"},
                                          {"enter", "late", "other"}}));
}

// ---- shapes follow the transform ----

TEST_F(PhysicsTest, ShapesFollowMirroredAndScaledTransforms) {
    struct Case {
        Vec2 parentScale;
        float parentRotation;
        Vec2 childPosition, childScale, offset;
    };
    const Case cases[] = {
        {{1, 1}, 0, {0, 0}, {1, 1}, {0.5f, 0.25f}},
        {{1.0f / 108, 1.0f / 108}, 0, {300, -130}, {1, 1}, {20, 40}},
        {{1.0f / 108, 1.0f / 108}, 180, {300, -130}, {1, 1}, {20, 40}},
        {{-2, 0.5f}, 0, {1, 1}, {1, 3}, {-0.5f, 0.5f}},
        {{1, 1}, 180, {2, 0}, {-1, 1}, {0.75f, 0}},
    };
    for (const auto& c : cases) {
        GameObject& parent = world.CreateObject("parent");
        parent.transform().SetLocalPosition({0.25f, -1.2f});
        parent.transform().SetLocalScale(c.parentScale);
        parent.transform().SetLocalRotationY(c.parentRotation);
        GameObject& child = world.CreateObject("child", &parent);
        child.transform().SetLocalPosition(c.childPosition);
        child.transform().SetLocalScale(c.childScale);
        auto& circle = child.AddComponent<CircleArea>(0.8f, c.offset);
        auto& box = child.AddComponent<BoxArea>(Vec2{1.5f, 0.5f}, c.offset);

        const Transform& t = child.transform();
        const Vec2 centre = t.TransformPoint(c.offset);
        const float fx = std::abs(t.WorldXFactor()), fy = std::abs(t.WorldYFactor());
        const WorldShape cs = circle.worldShape(), bs = box.worldShape();
        EXPECT_EQ(cs.kind, AreaShape::Circle);
        EXPECT_EQ(circle.shapeType(), AreaShape::Circle);
        EXPECT_EQ(box.shapeType(), AreaShape::Box);
        EXPECT_FLOAT_EQ(cs.centre.x, centre.x);
        EXPECT_FLOAT_EQ(cs.centre.y, centre.y);
        EXPECT_FLOAT_EQ(cs.radius, 0.8f * std::max(fx, fy));
        EXPECT_FLOAT_EQ(bs.centre.x, centre.x);
        EXPECT_FLOAT_EQ(bs.halfSize.x, 0.75f * fx);
        EXPECT_FLOAT_EQ(bs.halfSize.y, 0.25f * fy);
        world.Destroy(parent);
        world.Step();
    }
}

// A standing area keeps its shape from step to step; whatever moves it from above, or
// resizes it, must still reach the detector. The area stands at x = -2 under two
// objects, the other area at x = +2; each change brings them together.
TEST_F(PhysicsTest, StandingAreasFollowWhatChangesAboveThem) {
    struct Case {
        const char* name;
        void (*change)(GameObject& root, GameObject& middle, CircleArea& area, GameObject& elsewhere);
    };
    const Case cases[] = {
        {"root moves",
         [](GameObject& root, GameObject&, CircleArea&, GameObject&) {
             root.transform().SetLocalPosition({3.5f, 0});
         }},
        {"middle moves",
         [](GameObject&, GameObject& middle, CircleArea&, GameObject&) {
             middle.transform().SetLocalPosition({2.5f, 0});
         }},
        {"root mirrored by scale",
         [](GameObject& root, GameObject&, CircleArea&, GameObject&) {
             root.transform().SetLocalScale({-1, 1});
         }},
        {"root turned",
         [](GameObject& root, GameObject&, CircleArea&, GameObject&) { root.transform().SetLocalRotationY(180); }},
        {"middle given another parent",
         [](GameObject&, GameObject& middle, CircleArea&, GameObject& elsewhere) { middle.SetParent(&elsewhere); }},
        {"area grows", [](GameObject&, GameObject&, CircleArea& area, GameObject&) { area.SetRadius(3.6f); }},
        {"area offset",
         [](GameObject&, GameObject&, CircleArea& area, GameObject&) {
             area.SetOffset({3.5f, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& root = world.CreateObject("root");
        GameObject& middle = world.CreateObject("middle", &root);
        middle.transform().SetLocalPosition({-1, 0});
        GameObject& leaf = Make("leaf", {-1, 0}, Body::Dynamic, &middle);
        auto& area = leaf.AddComponent<CircleArea>(0.5f);
        GameObject& other = Make("other", {2, 0}, Body::Static);
        other.AddComponent<CircleArea>(0.5f);
        GameObject& elsewhere = world.CreateObject("elsewhere");
        elsewhere.transform().SetLocalPosition({4, 0});
        // The area's position asked for meanwhile, as game code does, keeps nothing stale.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Step(), std::vector<Heard>{});
            EXPECT_FLOAT_EQ(leaf.transform().position().x, -2);
        }
        c.change(root, middle, area, elsewhere);
        const std::vector<Heard> entered = {{"enter", "leaf", "other"}, {"enter", "other", "leaf"}};
        EXPECT_EQ(Step(), entered);
        world.Destroy(root);
        world.Destroy(other);
        world.Destroy(elsewhere);
        Step();
    }
}

TEST_F(PhysicsTest, AreasInPixelContainersOverlapInWorldUnits) {
    // Two containers at 1/108, the enemy one mirrored: a sight of 108 px is 1 unit.
    GameObject& mine = world.CreateObject("mine");
    mine.transform().SetLocalScale({1.0f / 108, 1.0f / 108});
    GameObject& theirs = world.CreateObject("theirs");
    theirs.transform().SetLocalScale({1.0f / 108, 1.0f / 108});
    theirs.transform().SetLocalRotationY(180);
    GameObject& scout = Make("scout", {0, 0}, Body::Dynamic, &mine);
    scout.AddComponent<CircleArea>(108.0f);
    // Enemy at local x = -215 in the mirrored container: world x = +215/108, a
    // hit box 2 px wide, so its near edge is at 214/108 = 1.98 units.
    GameObject& enemy = Make("enemy", {-215, 0}, Body::Dynamic, &theirs);
    enemy.AddComponent<BoxArea>(Vec2{2, 2});
    EXPECT_EQ(Step(), std::vector<Heard>{});
    scout.transform().SetLocalPosition({110, 0});  // reach 218/108 = 2.02 > 1.98
    EXPECT_EQ(Step().size(), 2u);
}

// ---- geometry and the detector on their own ----

TEST(PhysicsShapes, ExactTestsDecideWhereBoundingBoxesOverlap) {
    struct Case {
        const char* name;
        WorldShape a, b;
        bool overlap;
    };
    const Case cases[] = {
        {"circles touching", WorldShape::Circle({0, 0}, 1), WorldShape::Circle({2, 0}, 1), true},
        {"circles apart on the diagonal", WorldShape::Circle({0, 0}, 1), WorldShape::Circle({1.5f, 1.5f}, 1), false},
        {"boxes sharing an edge", WorldShape::Box({0, 0}, {1, 1}), WorldShape::Box({2, 0.5f}, {1, 1}), true},
        {"boxes apart in y", WorldShape::Box({0, 0}, {1, 1}), WorldShape::Box({0.5f, 2.1f}, {1, 1}), false},
        {"circle off a box corner", WorldShape::Circle({1.8f, 1.8f}, 1), WorldShape::Box({0, 0}, {1, 1}), false},
        {"circle over a box corner", WorldShape::Circle({1.6f, 1.6f}, 1), WorldShape::Box({0, 0}, {1, 1}), true},
        {"box touching a circle side", WorldShape::Box({0, 0}, {1, 1}), WorldShape::Circle({2, 0.3f}, 1), true},
        {"circle inside a box", WorldShape::Circle({0.1f, 0}, 0.2f), WorldShape::Box({0, 0}, {3, 3}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Overlaps(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(Overlaps(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(PhysicsDetector, MatchesBruteForceOnARandomLane) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> x(-40, 40), y(-2, 2), size(0.05f, 2.5f), step(-0.3f, 0.3f), unit(0, 1);
    TriggerDetector detector;
    detector.SetLayerCollision(1, 2, false);
    struct Live {
        TriggerDetector::Handle handle;
        uint32_t order;
        TriggerDetector::Proxy proxy;
    };
    std::vector<Live> live;
    uint32_t nextOrder = 1;
    auto randomProxy = [&] {
        TriggerDetector::Proxy p;
        p.shape = unit(rng) < 0.5f ? WorldShape::Circle({x(rng), y(rng)}, size(rng))
                                   : WorldShape::Box({x(rng), y(rng)}, {size(rng), size(rng)});
        p.body = static_cast<uint32_t>(rng() % 40);  // some share a body, 0 is none
        p.dynamic = unit(rng) < 0.7f;
        p.layer = static_cast<int>(rng() % 4);
        p.active = unit(rng) < 0.9f;
        // Filter bits on some: four categories, masks that leave one or two out.
        if (unit(rng) < 0.5f) {
            p.categoryBits = 1u << (rng() % 4);
            p.maskBits = ~((1u << (rng() % 4)) | (unit(rng) < 0.3f ? 1u << (rng() % 4) : 0u));
        }
        return p;
    };
    for (int i = 0; i < 400; ++i) {
        auto p = randomProxy();
        live.push_back({detector.Add(nextOrder, p), nextOrder, p});
        ++nextOrder;
    }
    std::set<std::pair<uint32_t, uint32_t>> previous;
    for (int frame = 0; frame < 60; ++frame) {
        for (auto& l : live) {
            l.proxy.shape.centre += Vec2{step(rng), step(rng) * 0.2f};
            if (unit(rng) < 0.02f) l.proxy.active = !l.proxy.active;
            if (unit(rng) < 0.02f) l.proxy.layer = static_cast<int>(rng() % 4);
            if (unit(rng) < 0.02f) std::swap(l.proxy.categoryBits, l.proxy.maskBits);
            if (unit(rng) < 0.02f) l.proxy.maskBits ^= 1u << (rng() % 4);
            detector.Update(l.handle, l.proxy);
        }
        for (int k = 0; k < 3; ++k) {  // some go, some come
            const size_t victim = rng() % live.size();
            detector.Remove(live[victim].handle);
            live.erase(live.begin() + static_cast<long>(victim));
            auto p = randomProxy();
            live.push_back({detector.Add(nextOrder, p), nextOrder, p});
            ++nextOrder;
        }
        const auto& events = detector.Detect();

        std::set<std::pair<uint32_t, uint32_t>> expected;
        for (size_t i = 0; i < live.size(); ++i)
            for (size_t j = i + 1; j < live.size(); ++j) {
                const auto &p = live[i].proxy, &q = live[j].proxy;
                if (!p.active || !q.active) continue;
                if (p.body != 0 && p.body == q.body) continue;
                if (!p.dynamic && !q.dynamic) continue;
                if (!detector.LayersCollide(p.layer, q.layer) || !Overlaps(p.shape, q.shape)) continue;
                if (!(p.categoryBits & q.maskBits) || !(q.categoryBits & p.maskBits)) continue;
                expected.insert(std::minmax(live[i].order, live[j].order));
            }
        std::set<std::pair<uint32_t, uint32_t>> found;
        uint64_t lastKey = 0;
        for (const auto& e : events) {
            const auto pair = std::make_pair(detector.order(e.a), detector.order(e.b));
            ASSERT_LT(pair.first, pair.second);
            const uint64_t key = (uint64_t{pair.first} << 32) | pair.second;
            ASSERT_GT(key, lastKey) << "reports are sorted and unique";
            lastKey = key;
            const bool was = previous.count(pair) > 0;
            switch (e.kind) {
                case TriggerDetector::Report::Enter:
                    EXPECT_FALSE(was);
                    found.insert(pair);
                    break;
                case TriggerDetector::Report::Stay:
                    EXPECT_TRUE(was);
                    found.insert(pair);
                    break;
                case TriggerDetector::Report::Exit:
                    EXPECT_TRUE(was);
                    break;
            }
        }
        ASSERT_EQ(found, expected) << "frame " << frame;
        for (const auto& p : previous)
            if (!expected.count(p)) {
                const bool reported = std::any_of(events.begin(), events.end(), [&](auto& e) {
                    return e.kind == TriggerDetector::Report::Exit && detector.order(e.a) == p.first &&
                           detector.order(e.b) == p.second;
                });
                EXPECT_TRUE(reported) << "missing exit of " << p.first << "-" << p.second;
            }
        previous = expected;
    }
}

// Shapes that only just meet or miss, at the edge of the float test's rounding and far
// from the origin: the finder, walking one shape across the edge and finding the pair
// anew at every place, agrees with the float test each time. Past the edge the exact
// slack may stand in for the float test, never near it, nor for shapes so large that
// the float test's squares overflow.
TEST(PhysicsDetector, PairsAtTheEdgeAgreeWithTheFloatTest) {
    struct Case {
        const char* name;
        WorldShape standing, mover;  // the mover just touching on the right, at distance `touch`
        float touch;
    };
    const Case cases[] = {
        {"boxes", WorldShape::Box({0, 0}, {1.5f, 0.5f}), WorldShape::Box({0, 0.2f}, {0.25f, 1}), 1.75f},
        {"circles", WorldShape::Circle({0, 0}, 2), WorldShape::Circle({0, 0}, 0.75f), 2.75f},
        {"box and circle", WorldShape::Box({0, 0}, {1, 1}), WorldShape::Circle({0, 0.5f}, 0.5f), 1.5f},
        {"circle and box", WorldShape::Circle({0, 0}, 1.25f), WorldShape::Box({0, -0.3f}, {0.5f, 0.5f}), 1.75f},
        // On the diagonal, where only the exact test tells them apart.
        {"giant circles", WorldShape::Circle({0, 0}, 3e19f), WorldShape::Circle({0, 4e19f}, 3e19f), 4.472136e19f},
    };
    for (const Case& c : cases)
        for (const float far : {0.0f, 100.0f, -2.5e4f, 3e6f}) {
            WorldShape standing = c.standing, mover = c.mover;
            standing.centre.x += far;
            TriggerDetector::Proxy p, q;
            p.shape = standing;
            q.shape = mover;
            q.dynamic = true;
            TriggerDetector walked;
            walked.Add(1, p);
            const auto walker = walked.Add(2, q);
            // Across the rounding allowance in coarse steps, then ulp by ulp around the edge.
            const float edge = standing.centre.x + c.touch;
            const float allowance = 1e-5f * (1 + 2 * std::abs(edge) + 4 * c.touch);
            std::vector<float> places;
            for (int k = -60; k <= 60; ++k) places.push_back(edge + allowance * static_cast<float>(k) / 20);
            float ulp = edge;
            for (int k = 0; k < 8; ++k) ulp = std::nextafter(ulp, -INFINITY);
            for (int k = 0; k < 17; ++k, ulp = std::nextafter(ulp, INFINITY)) places.push_back(ulp);
            for (const float x : places) {
                q.shape.centre.x = x;
                const bool expected = Overlaps(standing, q.shape);
                walked.Update(walker, q);
                walked.Detect();
                EXPECT_EQ(walked.pairCount(), expected ? 1u : 0u) << c.name << " walked to " << x << ", " << far;
                TriggerDetector anew;
                anew.Add(1, p);
                anew.Add(2, q);
                anew.Detect();
                EXPECT_EQ(anew.pairCount(), expected ? 1u : 0u) << c.name << " found at " << x << ", " << far;
            }
        }
}

// ---- template settings ----

TEST(PhysicsSettings, TemplatesConfigureBodiesAndAreas) {
    World world;
    GameObject& g = world.CreateObject("g");
    auto add = [&](const char* type, const char* json) -> Component& {
        auto c = ComponentRegistry::Create(type);
        EXPECT_TRUE(c) << type;
        Component& ref = g.AddComponent(std::move(c));
        ref.Configure(nlohmann::ordered_json::parse(json));
        return ref;
    };
    auto& body = dynamic_cast<Rigidbody2D&>(add("Rigidbody2D", R"({"bodyType": "Static", "velocity": [1.5, -2]})"));
    EXPECT_EQ(body.bodyType, BodyType::Static);
    EXPECT_EQ(body.velocity, (Vec2{1.5f, -2}));
    auto& circle = dynamic_cast<CircleArea&>(add("CircleArea", R"({"radius": 1.5, "offset": [0, 0.25]})"));
    EXPECT_FLOAT_EQ(circle.radius(), 1.5f);
    EXPECT_EQ(circle.offset(), (Vec2{0, 0.25f}));
    auto& box = dynamic_cast<BoxArea&>(add("BoxArea", R"({"size": [1, 2], "offset": [0, 0.5]})"));
    EXPECT_EQ(box.size(), (Vec2{1, 2}));
    EXPECT_EQ(box.offset(), (Vec2{0, 0.5f}));
}

TEST(PhysicsSettings, BadSettingsNameTheKeyAndValue) {
    struct Case {
        const char* type;
        const char* json;
        const char* mentions;
    };
    const Case cases[] = {
        {"Rigidbody2D", R"({"bodyType": "Kinematic"})", "bodyType"},
        {"Rigidbody2D", R"({"bodyType": "Kinematic"})", "Kinematic"},
        {"Rigidbody2D", R"({"velocity": [1]})", "velocity"},
        {"Rigidbody2D", R"({"mass": 3})", "mass"},
        {"CircleArea", R"({"radius": -1})", "radius"},
        {"CircleArea", R"({"radius": "big"})", "radius"},
        {"CircleArea", R"({"radius": 1, "offest": [0, 0]})", "offest"},
        {"BoxArea", R"({"size": [1, -2]})", "size"},
        {"BoxArea", R"({"size": 3})", "size"},
        {"BoxArea", R"({"offset": [0, 0, 1]})", "offset"},
    };
    World world;
    GameObject& g = world.CreateObject("Troop");
    for (const auto& c : cases) {
        Component& component = g.AddComponent(ComponentRegistry::Create(c.type));
        try {
            component.Configure(nlohmann::ordered_json::parse(c.json));
            ADD_FAILURE() << c.type << " accepted " << c.json;
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(CircleArea(-0.5f), EngineError);
    EXPECT_THROW(BoxArea(Vec2{1, NAN}), EngineError);
}

}  // namespace
