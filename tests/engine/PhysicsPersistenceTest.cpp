// The detector keeps its pairs from frame to frame and looks at a pair again only
// when an interval end passes another or its two proxies have moved (or resized) far
// enough to change the answer. These tests walk crowds slowly, sway them in y only,
// grow and shrink them and switch their stays, layers and bodies, and compare every
// frame with brute force; and check the stay switch of the areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

using namespace engine;

namespace {

using Pair = std::pair<uint32_t, uint32_t>;  // orders, lower first

struct Walker {
    TriggerDetector::Handle handle;
    uint32_t order;
    TriggerDetector::Proxy proxy;
    Vec2 velocity;
    float grow = 0;  // per frame, radius or half size
};

bool Pairs(const TriggerDetector& detector, const TriggerDetector::Proxy& p, const TriggerDetector::Proxy& q) {
    if (!p.active || !q.active) return false;
    if (p.body != 0 && p.body == q.body) return false;
    if (!p.dynamic && !q.dynamic) return false;
    return detector.LayersCollide(p.layer, q.layer) && Overlaps(p.shape, q.shape);
}

// The pairs that `previous` becomes through one step's reports: an enter must be of a new
// pair, an exit of a lasting one.
template <class Reports>
std::set<Pair> AfterReports(const TriggerDetector& detector, const Reports& reports, std::set<Pair> previous,
                            int frame) {
    for (const auto& e : reports) {
        const Pair pair{detector.order(e.a), detector.order(e.b)};
        if (e.kind == TriggerDetector::Report::Enter)
            EXPECT_TRUE(previous.insert(pair).second) << "enter of a lasting pair, frame " << frame;
        else
            EXPECT_EQ(previous.erase(pair), 1u) << "exit of no pair, frame " << frame;
    }
    return previous;
}

TEST(PhysicsPersistence, SlowCrowdMatchesBruteForceEveryFrame) {
    std::mt19937 rng(7151);
    std::uniform_real_distribution<float> unit(0, 1);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    TriggerDetector detector;
    detector.SetLayerCollision(3, 3, false);  // like the units' perception areas
    uint32_t nextOrder = 1;
    auto make = [&] {
        Walker w;
        TriggerDetector::Proxy& p = w.proxy;
        const float kind = unit(rng);
        const Vec2 at{uniform(-12, 12), uniform(-1.5f, 1.5f)};
        if (kind < 0.15f)  // sights: reach over most of the lane
            p.shape = WorldShape::Circle(at, uniform(4, 16));
        else if (kind < 0.5f)
            p.shape = WorldShape::Circle(at, uniform(0.1f, 1.5f));
        else
            p.shape = WorldShape::Box(at, {uniform(0.05f, 2), uniform(0.05f, 1)});
        p.body = static_cast<uint32_t>(rng() % 60);
        p.dynamic = unit(rng) < 0.8f;
        p.layer = static_cast<int>(rng() % 4);
        p.active = unit(rng) < 0.95f;
        p.stays = unit(rng) < 0.5f;
        // Slow walkers, some swaying in y only (no interval end ever passes another
        // on x), some standing, a few growing or shrinking.
        const float how = unit(rng);
        if (how < 0.5f)
            w.velocity = {uniform(-0.04f, 0.04f), uniform(-0.004f, 0.004f)};
        else if (how < 0.75f)
            w.velocity = {0, uniform(-0.03f, 0.03f)};
        if (unit(rng) < 0.15f) w.grow = uniform(-0.01f, 0.01f);
        w.order = nextOrder++;
        w.handle = detector.Add(w.order, p);
        return w;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < 220; ++i) walkers.push_back(make());

    std::set<Pair> previous;
    std::map<Pair, uint8_t> tags;
    for (int frame = 0; frame < 500; ++frame) {
        for (auto& w : walkers) {
            auto& s = w.proxy.shape;
            s.centre += w.velocity;
            if (std::abs(s.centre.x) > 14) w.velocity.x = -w.velocity.x;
            if (std::abs(s.centre.y) > 2) w.velocity.y = -w.velocity.y;
            if (w.grow != 0) {
                if (s.kind == AreaShape::Circle) {
                    s.radius = std::clamp(s.radius + w.grow, 0.05f, 16.0f);
                    s.halfSize = {s.radius, s.radius};
                } else {
                    s.halfSize.x = std::clamp(s.halfSize.x + w.grow, 0.02f, 2.0f);
                }
                if (unit(rng) < 0.01f) w.grow = -w.grow;
            }
            if (unit(rng) < 0.004f) w.proxy.active = !w.proxy.active;
            if (unit(rng) < 0.003f) w.proxy.layer = static_cast<int>(rng() % 4);
            if (unit(rng) < 0.002f) w.proxy.body = static_cast<uint32_t>(rng() % 60);
            if (unit(rng) < 0.002f) w.proxy.dynamic = !w.proxy.dynamic;
            if (unit(rng) < 0.01f) w.proxy.stays = !w.proxy.stays;
            if (unit(rng) < 0.001f)  // a box becomes a circle of its width, or back
                s = s.kind == AreaShape::Box ? WorldShape::Circle(s.centre, s.halfSize.x)
                                             : WorldShape::Box(s.centre, {s.radius, s.radius * 0.5f});
            detector.Update(w.handle, w.proxy);
        }
        if (frame % 10 == 5) {  // one goes, one comes
            const size_t victim = rng() % walkers.size();
            detector.Remove(walkers[victim].handle);
            walkers.erase(walkers.begin() + static_cast<long>(victim));
            walkers.push_back(make());
        }
        if (frame % 150 == 100) detector.SetLayerCollision(1, 2, frame % 300 != 100);
        const auto events = detector.Detect();

        std::set<Pair> expected;
        std::map<uint32_t, bool> stays;
        for (size_t i = 0; i < walkers.size(); ++i) {
            stays[walkers[i].order] = walkers[i].proxy.stays;
            for (size_t j = i + 1; j < walkers.size(); ++j)
                if (Pairs(detector, walkers[i].proxy, walkers[j].proxy))
                    expected.insert(std::minmax(walkers[i].order, walkers[j].order));
        }
        ASSERT_EQ(detector.pairCount(), expected.size()) << "frame " << frame;

        std::set<Pair> entered, exited, stayed;
        uint64_t lastKey = 0;
        for (const auto& e : events) {
            const Pair pair{detector.order(e.a), detector.order(e.b)};
            ASSERT_LT(pair.first, pair.second);
            const uint64_t key = (uint64_t{pair.first} << 32) | pair.second;
            ASSERT_GT(key, lastKey) << "reports are sorted and unique, frame " << frame;
            lastKey = key;
            switch (e.kind) {
                case TriggerDetector::Report::Enter: {
                    entered.insert(pair);
                    EXPECT_EQ(e.tag, 0);
                    // Tags are the caller's: one that lasts with the pair.
                    const auto tag = static_cast<uint8_t>(1 + (pair.first * 7 + pair.second) % 250);
                    detector.SetTag(e.pair, tag);
                    tags[pair] = tag;
                    break;
                }
                case TriggerDetector::Report::Stay:
                    stayed.insert(pair);
                    EXPECT_EQ(e.tag, tags[pair]) << "stay " << pair.first << "-" << pair.second;
                    EXPECT_EQ(detector.tag(e.pair), tags[pair]);
                    break;
                case TriggerDetector::Report::Exit:
                    exited.insert(pair);
                    EXPECT_EQ(e.tag, tags[pair]) << "exit " << pair.first << "-" << pair.second;
                    EXPECT_EQ(e.pair, TriggerDetector::kNone);
                    tags.erase(pair);
                    break;
            }
        }
        std::set<Pair> wantEnter, wantExit, wantStay;
        for (const auto& p : expected) {
            if (!previous.count(p))
                wantEnter.insert(p);
            else if (stays[p.first] || stays[p.second])
                wantStay.insert(p);
        }
        for (const auto& p : previous)
            if (!expected.count(p)) wantExit.insert(p);
        ASSERT_EQ(entered, wantEnter) << "frame " << frame;
        ASSERT_EQ(exited, wantExit) << "frame " << frame;
        ASSERT_EQ(stayed, wantStay) << "frame " << frame;
        previous = expected;
    }
}

// A lane where most proxies stand for many frames, their partners tested again and
// again meanwhile, before they step again; a few jump far across the lane (past
// many ends, and past their own width) or change size; and areas come in
// batches at one place, as a unit's areas do when it is called in: those pair with
// each other in the Detect they come in. Every frame the pairs and the reports must
// be brute force's, and each proxy's pairs must come in report order.
TEST(PhysicsPersistence, JumpsAndBatchesMatchBruteForceEveryFrame) {
    std::mt19937 rng(90412);
    std::uniform_real_distribution<float> unit(0, 1);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    TriggerDetector detector;
    detector.SetLayerCollision(2, 2, false);
    uint32_t nextOrder = 1;
    std::vector<Walker> walkers;
    auto shapeAt = [&](Vec2 at) {
        const float kind = unit(rng);
        if (kind < 0.2f) return WorldShape::Circle(at, uniform(5, 30));  // sights
        if (kind < 0.5f) return WorldShape::Circle(at, uniform(0.1f, 1));
        return WorldShape::Box(at, {uniform(0.05f, 1.5f), uniform(0.1f, 1)});
    };
    auto add = [&](Vec2 at, uint32_t body) {
        Walker w;
        w.proxy.shape = shapeAt(at);
        w.proxy.body = body;
        w.proxy.dynamic = unit(rng) < 0.8f;
        w.proxy.layer = static_cast<int>(rng() % 3);
        w.proxy.active = unit(rng) < 0.9f;
        w.proxy.stays = false;
        w.order = nextOrder++;
        w.handle = detector.Add(w.order, w.proxy);
        walkers.push_back(w);
    };
    for (int i = 0; i < 160; ++i) add({uniform(-30, 30), uniform(-1, 1)}, static_cast<uint32_t>(rng() % 80));

    std::set<Pair> previous;
    for (int frame = 0; frame < 300; ++frame) {
        for (auto& w : walkers) {
            auto& s = w.proxy.shape;
            const float what = unit(rng);
            if (what < 0.08f)
                s.centre += Vec2{uniform(-0.5f, 0.5f), uniform(-0.1f, 0.1f)};
            else if (what < 0.1f)
                s.centre = {uniform(-32, 32), uniform(-1, 1)};  // a jump across the lane
            else if (what < 0.11f)
                s = WorldShape::Box(s.centre, {uniform(0.05f, 20), uniform(0.1f, 1)});
            else if (what < 0.115f)
                w.proxy.active = !w.proxy.active;
            detector.Update(w.handle, w.proxy);
        }
        if (frame % 4 == 1) {  // a batch: near one end of the lane or anywhere
            const float x = unit(rng) < 0.5f ? (unit(rng) < 0.5f ? -29.0f : 29.0f) : uniform(-30, 30);
            const auto body = static_cast<uint32_t>(100 + frame);
            const int count = 2 + static_cast<int>(rng() % 10);
            for (int k = 0; k < count; ++k)
                add({x + uniform(-0.5f, 0.5f), uniform(-1, 1)}, unit(rng) < 0.7f ? body : 0u);
        }
        for (int k = static_cast<int>(rng() % 6); k > 0 && walkers.size() > 120; --k) {
            const size_t victim = rng() % walkers.size();
            detector.Remove(walkers[victim].handle);
            walkers.erase(walkers.begin() + static_cast<long>(victim));
        }
        const auto events = detector.Detect();

        std::set<Pair> expected;
        std::map<uint32_t, std::vector<Pair>> byProxy;  // by order, in report order
        for (size_t i = 0; i < walkers.size(); ++i)
            for (size_t j = i + 1; j < walkers.size(); ++j)
                if (Pairs(detector, walkers[i].proxy, walkers[j].proxy))
                    expected.insert(std::minmax(walkers[i].order, walkers[j].order));
        for (const Pair& p : expected) {
            byProxy[p.first].push_back(p);
            byProxy[p.second].push_back(p);
        }
        std::set<Pair> now = previous;
        uint64_t lastKey = 0;
        for (const auto& e : events) {
            const Pair pair{detector.order(e.a), detector.order(e.b)};
            const uint64_t key = (uint64_t{pair.first} << 32) | pair.second;
            ASSERT_GT(key, lastKey) << "reports are sorted and unique, frame " << frame;
            lastKey = key;
            ASSERT_NE(e.kind, TriggerDetector::Report::Stay) << "no proxy asks for stays";
            if (e.kind == TriggerDetector::Report::Enter)
                EXPECT_TRUE(now.insert(pair).second) << "enter of a lasting pair, frame " << frame;
            else
                EXPECT_EQ(now.erase(pair), 1u) << "exit of no pair, frame " << frame;
        }
        ASSERT_EQ(now, expected) << "frame " << frame;
        ASSERT_EQ(detector.pairCount(), expected.size()) << "frame " << frame;
        for (const auto& w : walkers) {
            std::vector<Pair> listed;
            for (const auto& p : detector.PairsOf(w.handle))
                listed.emplace_back(detector.order(p.a), detector.order(p.b));
            ASSERT_EQ(listed, byProxy[w.order]) << "pairs of " << w.order << ", frame " << frame;
        }
        previous = expected;
    }
}

// Proxies that take turns: each walks for a while, then stands for longer than it takes
// to rest, while others walk past it. A pair tested while one side stands leaves most
// of the margin to the walker; once the one standing walks off, or both walk at once,
// the pair must still be tested again before it can change. They sway in y only, so
// no interval end passes another and only those tests can find a change.
TEST(PhysicsPersistence, TakingTurnsToWalkMatchesBruteForceEveryFrame) {
    std::mt19937 rng(3310);
    std::uniform_real_distribution<float> unit(0, 1);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    TriggerDetector detector;
    struct Turn {
        Walker walker;
        int frames = 0;  // left of this walk or stand
        bool walking = false;
    };
    std::vector<Turn> turns;
    for (uint32_t order = 1; order <= 90; ++order) {
        Turn t;
        TriggerDetector::Proxy& p = t.walker.proxy;
        const Vec2 at{uniform(-6, 6), uniform(-3, 3)};
        p.shape = unit(rng) < 0.4f ? WorldShape::Circle(at, uniform(0.2f, 2.5f))
                                   : WorldShape::Box(at, {uniform(0.2f, 3), uniform(0.05f, 1)});
        p.dynamic = true;
        p.stays = false;
        t.walker.order = order;
        t.walker.handle = detector.Add(order, p);
        t.frames = static_cast<int>(rng() % 40);
        turns.push_back(t);
    }
    std::set<Pair> previous;
    for (int frame = 0; frame < 600; ++frame) {
        for (auto& t : turns) {
            if (--t.frames < 0) {  // stands well past the rest, or walks for a while
                t.walking = !t.walking;
                t.frames = t.walking ? 5 + static_cast<int>(rng() % 30) : 20 + static_cast<int>(rng() % 50);
                t.walker.velocity = {0, uniform(-0.08f, 0.08f)};
            }
            if (!t.walking) continue;
            auto& c = t.walker.proxy.shape.centre;
            c.y += t.walker.velocity.y;
            if (std::abs(c.y) > 3) t.walker.velocity.y = -t.walker.velocity.y;
            detector.Update(t.walker.handle, t.walker.proxy);
        }
        const auto events = detector.Detect();
        std::set<Pair> expected;
        for (size_t i = 0; i < turns.size(); ++i)
            for (size_t j = i + 1; j < turns.size(); ++j)
                if (Pairs(detector, turns[i].walker.proxy, turns[j].walker.proxy))
                    expected.insert({turns[i].walker.order, turns[j].walker.order});
        ASSERT_EQ(AfterReports(detector, events, previous, frame), expected) << "frame " << frame;
        previous = expected;
    }
}

// Proxies sway in y only while some change their filter bits, bodies or layers now and
// then: those are matched again, and the pairs they keep are not tested again at once,
// so their motion of that step must still count towards the pairs' next tests.
TEST(PhysicsPersistence, RefilteredProxiesThatSwayMatchBruteForceEveryFrame) {
    std::mt19937 rng(5120);
    std::uniform_real_distribution<float> unit(0, 1);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    TriggerDetector detector;
    std::vector<Walker> walkers;
    for (uint32_t order = 1; order <= 80; ++order) {
        Walker w;
        const Vec2 at{uniform(-5, 5), uniform(-2, 2)};
        w.proxy.shape = unit(rng) < 0.3f ? WorldShape::Circle(at, uniform(1, 4))
                                         : WorldShape::Box(at, {uniform(0.2f, 2), uniform(0.05f, 0.5f)});
        w.proxy.dynamic = true;
        w.proxy.stays = false;
        w.proxy.body = order;
        w.proxy.categoryBits = 1u << (rng() % 3);
        w.proxy.maskBits = 7;
        w.velocity = {0, uniform(-0.05f, 0.05f)};
        w.order = order;
        w.handle = detector.Add(order, w.proxy);
        walkers.push_back(w);
    }
    auto pairs = [&](const TriggerDetector::Proxy& p, const TriggerDetector::Proxy& q) {
        return Pairs(detector, p, q) && (p.categoryBits & q.maskBits) != 0 && (q.categoryBits & p.maskBits) != 0;
    };
    std::set<Pair> previous;
    for (int frame = 0; frame < 400; ++frame) {
        for (auto& w : walkers) {
            auto& c = w.proxy.shape.centre;
            c.y += w.velocity.y;
            if (std::abs(c.y) > 2) w.velocity.y = -w.velocity.y;
            const float what = unit(rng);
            if (what < 0.02f)  // one kind of partner more or less: most of its pairs last
                w.proxy.maskBits ^= 1u << (rng() % 3);
            else if (what < 0.025f)
                w.proxy.categoryBits = 1u << (rng() % 3);
            else if (what < 0.035f)
                w.proxy.body = static_cast<uint32_t>(1 + rng() % 80);
            else if (what < 0.04f)
                w.proxy.layer = static_cast<int>(rng() % 2);
            detector.Update(w.handle, w.proxy);
        }
        const auto events = detector.Detect();
        std::set<Pair> expected;
        for (size_t i = 0; i < walkers.size(); ++i)
            for (size_t j = i + 1; j < walkers.size(); ++j)
                if (pairs(walkers[i].proxy, walkers[j].proxy)) expected.insert({walkers[i].order, walkers[j].order});
        ASSERT_EQ(AfterReports(detector, events, previous, frame), expected) << "frame " << frame;
        previous = expected;
    }
}

TEST(PhysicsPersistence, PairsOfAProxyListItsOverlapsInReportOrder) {
    TriggerDetector detector;
    auto add = [&](uint32_t order, Vec2 at, float radius) {
        TriggerDetector::Proxy p;
        p.shape = WorldShape::Circle(at, radius);
        p.dynamic = true;
        return detector.Add(order, p);
    };
    const auto far = add(5, {0, 0}, 10);
    const auto a = add(2, {3, 0}, 0.5f);
    const auto b = add(9, {-4, 0}, 0.5f);
    add(7, {30, 0}, 0.5f);  // out of reach
    detector.Detect();
    const auto pairs = detector.PairsOf(far);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].a, a);  // the pair 2-5 comes before 5-9
    EXPECT_EQ(pairs[0].b, far);
    EXPECT_EQ(pairs[1].a, far);
    EXPECT_EQ(pairs[1].b, b);
    EXPECT_EQ(detector.pairCount(), 2u);
}

// ---- the areas' stay switch ----

struct Heard : Component {
    std::vector<std::string>* log = nullptr;
    explicit Heard(std::vector<std::string>* l) : log(l) {}
    void OnTriggerEnter2D(TriggerArea& o) override {
        log->push_back(gameObject().name + " enter " + o.gameObject().name);
    }
    void OnTriggerStay2D(TriggerArea& o) override {
        log->push_back(gameObject().name + " stay " + o.gameObject().name);
    }
    void OnTriggerExit2D(TriggerArea& o) override {
        log->push_back(gameObject().name + " exit " + o.gameObject().name);
    }
};

TEST(PhysicsPersistence, AnAreaWithoutStayReportsStillHearsEnterAndExit) {
    std::vector<std::string> log;
    World world;
    auto make = [&](const char* name, Vec2 at) -> TriggerArea& {
        GameObject& g = world.CreateObject(name);
        g.transform().SetLocalPosition(at);
        g.AddComponent<Rigidbody2D>(BodyType::Dynamic);
        g.AddComponent<Heard>(&log);
        return g.AddComponent<CircleArea>(1.0f);
    };
    TriggerArea& quiet = make("quiet", {0, 0});
    TriggerArea& chatty = make("chatty", {1, 0});
    quiet.SetStayReports(false);
    auto step = [&] {
        log.clear();
        world.Step();
        return log;
    };
    using Log = std::vector<std::string>;
    EXPECT_EQ(step(), (Log{"quiet enter chatty", "chatty enter quiet"}));
    EXPECT_EQ(step(), (Log{"chatty stay quiet"}));
    chatty.SetStayReports(false);
    EXPECT_EQ(step(), Log{});  // nobody asks: the pair costs nothing while it lasts
    quiet.SetStayReports(true);
    EXPECT_EQ(step(), (Log{"quiet stay chatty"}));
    chatty.gameObject().transform().SetLocalPosition({0, 2.5f});  // apart in y only
    EXPECT_EQ(step(), (Log{"quiet exit chatty", "chatty exit quiet"}));

    // The template setting.
    GameObject& g = world.CreateObject("templated");
    Component& c = g.AddComponent(ComponentRegistry::Create("BoxArea"));
    c.Configure(nlohmann::ordered_json::parse(R"({"size": [1, 1], "stayReports": false})"));
    EXPECT_FALSE(dynamic_cast<TriggerArea&>(c).stayReports());
    Component& bad = g.AddComponent(ComponentRegistry::Create("CircleArea"));
    EXPECT_THROW(bad.Configure(nlohmann::ordered_json::parse(R"({"stayReports": "no"})")), EngineError);
}

}  // namespace
