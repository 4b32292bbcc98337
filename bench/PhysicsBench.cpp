// The trigger step alone, ours against Box2D's sensors, on the same lane: 200 objects,
// each a dynamic body with 5 trigger areas (a hit box, a sight circle and three boxes
// in front, as a troop carries them); half the objects stand in pairs that overlap
// each other all the time, the other half stand alone. Each pair's two objects walk
// towards and past each other and back, so some of their areas enter and leave every
// frame; the lone ones walk to and fro without meeting anyone.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kSpeed = 0.5f;    // world units per second
constexpr int kTurnFrames = 60;   // walkers turn round every second
constexpr float kSpacing = 5.0f;  // between pairs and lone walkers along the lane

struct AreaLayout {
    bool circle;
    Vec2 size;  // circle: radius in x
    Vec2 offset;
};
constexpr AreaLayout kAreas[5] = {
    {false, {0.6f, 1.0f}, {0, 0.5f}},      // hit box
    {true, {1.2f, 0}, {0, 0.4f}},          // sight
    {false, {0.8f, 0.6f}, {0.5f, 0.3f}},   // close attack
    {false, {1.6f, 0.6f}, {1.0f, 0.3f}},   // far attack
    {false, {0.3f, 0.8f}, {0.45f, 0.4f}},  // front check
};

// Start position and walking direction of object i of n: the first half in pairs.
struct Placement {
    Vec2 at;
    float direction;
};
Placement Place(int i, int n) {
    const int paired = n / 2;
    if (i < paired) {
        const int pair = i / 2;
        return {{pair * kSpacing + (i % 2 ? 0.4f : 0.0f), 0}, i % 2 ? -1.0f : 1.0f};
    }
    const int slot = paired / 2 + (i - paired);
    return {{slot * kSpacing, 0}, slot % 2 ? -1.0f : 1.0f};
}
float Direction(const Placement& p, long frame) { return (frame / kTurnFrames) % 2 ? -p.direction : p.direction; }

// Filtered lanes: the walkers are of two teams (by their place's parity), and, as the
// units filter theirs, a hit box is of its team's category and meets no other hit box,
// and a sight meets no hit box of its own team. The other areas are of kAreaBit.
constexpr uint32_t kAreaBit = 8;
uint32_t TeamBit(int i) { return 1u << (i % 2); }
struct Filter {
    uint32_t category, mask;
};
Filter FilterOf(int area, int walker, bool filtered) {
    if (!filtered) return {~0u, ~0u};
    if (area == 0) return {TeamBit(walker), ~3u};
    if (area == 1) return {kAreaBit, ~TeamBit(walker)};
    return {kAreaBit, ~0u};
}

WorldShape ShapeAt(const AreaLayout& a, Vec2 at) {
    const Vec2 c = at + a.offset;
    return a.circle ? WorldShape::Circle(c, a.size.x) : WorldShape::Box(c, a.size * 0.5f);
}

// ---- ours: the detector core, fed the walkers' shapes ----

struct OurLane {
    explicit OurLane(int n, bool filtered = false) {
        for (int i = 0; i < n; ++i) {
            const Placement p = Place(i, n);
            walkers.push_back({p, p.at});
            for (int k = 0; k < 5; ++k) {
                const AreaLayout& a = kAreas[k];
                TriggerDetector::Proxy proxy;
                proxy.shape = ShapeAt(a, p.at);
                proxy.body = static_cast<uint32_t>(i + 1);
                proxy.dynamic = true;
                proxy.categoryBits = FilterOf(k, i, filtered).category;
                proxy.maskBits = FilterOf(k, i, filtered).mask;
                handles.push_back(detector.Add(static_cast<uint32_t>(handles.size() + 1), proxy));
            }
        }
    }
    size_t Step(long frame) {
        for (size_t i = 0; i < walkers.size(); ++i) {
            auto& w = walkers[i];
            w.at.x += Direction(w.placement, frame) * kSpeed * kDt;
            for (int k = 0; k < 5; ++k) {
                TriggerDetector::Proxy proxy = detector.proxy(handles[i * 5 + k]);
                proxy.shape = ShapeAt(kAreas[k], w.at);
                detector.Update(handles[i * 5 + k], proxy);
            }
        }
        return detector.Detect().size();
    }
    struct Walker {
        Placement placement;
        Vec2 at;
    };
    TriggerDetector detector;
    std::vector<Walker> walkers;
    std::vector<TriggerDetector::Handle> handles;
};

// ---- Box2D: the same walkers as dynamic bodies with sensor fixtures ----

struct Box2DLane : b2ContactListener {
    explicit Box2DLane(int n, bool filtered = false) : world(b2Vec2(0, 0)) {
        world.SetAllowSleeping(false);
        world.SetContactListener(this);
        for (int i = 0; i < n; ++i) {
            const Placement p = Place(i, n);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(p.at.x, p.at.y);
            b2Body* body = world.CreateBody(&def);
            for (int k = 0; k < 5; ++k) {
                const AreaLayout& a = kAreas[k];
                b2CircleShape circle;
                b2PolygonShape box;
                b2FixtureDef fd;
                fd.isSensor = true;
                if (filtered) {
                    fd.filter.categoryBits = static_cast<uint16_t>(FilterOf(k, i, true).category);
                    fd.filter.maskBits = static_cast<uint16_t>(FilterOf(k, i, true).mask);
                }
                if (a.circle) {
                    circle.m_p.Set(a.offset.x, a.offset.y);
                    circle.m_radius = a.size.x;
                    fd.shape = &circle;
                } else {
                    box.SetAsBox(a.size.x / 2, a.size.y / 2, b2Vec2(a.offset.x, a.offset.y), 0);
                    fd.shape = &box;
                }
                body->CreateFixture(&fd);
            }
            walkers.push_back({p, body});
        }
    }
    size_t Step(long frame) {
        reports = 0;
        for (auto& w : walkers) w.body->SetLinearVelocity(b2Vec2(Direction(w.placement, frame) * kSpeed, 0));
        world.Step(kDt, 8, 3);
        return reports + world.GetContactCount();  // begins and ends, plus the lasting contacts
    }
    void BeginContact(b2Contact*) override { ++reports; }
    void EndContact(b2Contact*) override { ++reports; }

    struct Walker {
        Placement placement;
        b2Body* body;
    };
    b2World world;
    std::vector<Walker> walkers;
    size_t reports = 0;
};

// ---- ours through the engine: a world of objects with bodies and areas ----

struct WorldLane {
    explicit WorldLane(int n, bool filtered = false) {
        for (int i = 0; i < n; ++i) {
            const Placement p = Place(i, n);
            GameObject& g = world.CreateObject("walker");
            g.transform().SetLocalPosition(p.at);
            auto& body = g.AddComponent<Rigidbody2D>(BodyType::Dynamic);
            walkers.push_back({p, &body});
            // Each area on its own child object, as the troop templates have them.
            for (int k = 0; k < 5; ++k) {
                const AreaLayout& a = kAreas[k];
                GameObject& child = world.CreateObject("area", &g);
                TriggerArea& area = a.circle
                                        ? static_cast<TriggerArea&>(child.AddComponent<CircleArea>(a.size.x, a.offset))
                                        : child.AddComponent<BoxArea>(a.size, a.offset);
                area.SetFilter(FilterOf(k, i, filtered).category, FilterOf(k, i, filtered).mask);
            }
        }
    }
    size_t Step(long frame) {
        for (auto& w : walkers) w.body->velocity = {Direction(w.placement, frame) * kSpeed, 0};
        world.physics().Step(kDt);
        return world.physics().pairCount();
    }
    struct Walker {
        Placement placement;
        Rigidbody2D* body;
    };
    World world;
    std::vector<Walker> walkers;
};

// Objects (first argument), unfiltered (0) or filtered by team (1).
template <class Lane>
void RunLane(benchmark::State& state) {
    Lane lane(static_cast<int>(state.range(0)), state.range(1) != 0);
    long frame = 0;
    size_t reports = 0;
    for (auto _ : state) benchmark::DoNotOptimize(reports += lane.Step(frame++));
    state.counters["reports/frame"] = static_cast<double>(reports) / static_cast<double>(frame);
}

void BM_TriggerStep_OurDetector(benchmark::State& state) { RunLane<OurLane>(state); }
void BM_TriggerStep_OurPhysicsSystem(benchmark::State& state) { RunLane<WorldLane>(state); }
void BM_TriggerStep_Box2DSensors(benchmark::State& state) { RunLane<Box2DLane>(state); }
BENCHMARK(BM_TriggerStep_OurDetector)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerStep_OurPhysicsSystem)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerStep_Box2DSensors)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);

// Both side by side in one run on the 200-object lane: the same 2,000 frames through
// Box2D and through our physics system, the speed-up as a counter.
void BM_TriggerStep_Speedup(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 2000;
    double ours = 0, box2d = 0, core = 0;
    for (auto _ : state) {
        {
            Box2DLane lane(200);
            const auto t0 = Clock::now();
            for (long f = 0; f < kFrames; ++f) benchmark::DoNotOptimize(lane.Step(f));
            box2d += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        }
        {
            WorldLane lane(200);
            const auto t0 = Clock::now();
            for (long f = 0; f < kFrames; ++f) benchmark::DoNotOptimize(lane.Step(f));
            ours += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        }
        {
            OurLane lane(200);
            const auto t0 = Clock::now();
            for (long f = 0; f < kFrames; ++f) benchmark::DoNotOptimize(lane.Step(f));
            core += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        }
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["box2d_us/frame"] = box2d / frames;
    state.counters["ours_us/frame"] = ours / frames;
    state.counters["detector_us/frame"] = core / frames;
    state.counters["speedup"] = box2d / ours;
    state.counters["speedup_detector"] = box2d / core;
}
BENCHMARK(BM_TriggerStep_Speedup)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- a crowd on the lane, as a battle has it ----

// n troops, half a side, spread over the lane as the units benchmark sets them, each
// with the areas of a troop template in world units (reference pixels / 108): a hit
// box, a sight circle wide enough to see the whole lane, close and far attack boxes
// and a front check. The four perception areas are on a layer that does not meet
// itself, as the units put them. Every troop sways to and fro about its place, so
// most areas move every frame while the sights keep seeing nearly every hit box:
// thousands of lasting pairs, a few dozen beginning and ending each frame.
struct CrowdLane {
    static constexpr int kPerception = 10;
    CrowdLane(int n, bool stays, bool filtered) : stays(stays), filtered(filtered) {
        detector.SetLayerCollision(kPerception, kPerception, false);
        const int perSide = n / 2;
        handles.resize(5 * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float facing = i % 2 ? -1.0f : 1.0f;  // the enemies face left
            const float x = -facing * (40.0f + 700.0f * static_cast<float>(i / 2) / static_cast<float>(perSide + 1));
            troops.push_back({{x / 108, -130.0f / 108},
                              facing,
                              0.7f + 0.05f * static_cast<float>(i % 7),
                              static_cast<float>(i) * 0.37f});
            Call(static_cast<size_t>(i), 0);
        }
    }
    // Troop i's five areas join the lane, as a troop called in.
    void Call(size_t i, long frame) {
        for (int k = 0; k < 5; ++k) {
            const Area& a = kTroopAreas[k];
            TriggerDetector::Proxy proxy;
            proxy.shape = Shape(troops[i], a, frame);
            proxy.body = static_cast<uint32_t>(i + 1);
            proxy.dynamic = true;
            proxy.layer = a.perception ? kPerception : 0;
            proxy.stays = stays;
            const int side = static_cast<int>(i);
            proxy.categoryBits = FilterOf(k, side, filtered).category;  // the sides alternate, as the teams
            proxy.maskBits = FilterOf(k, side, filtered).mask;
            handles[i * 5 + k] = detector.Add(nextOrder++, proxy);
        }
    }
    // Troop i falls and another of its side is called in at its tower.
    void Recall(size_t i, long frame) {
        for (int k = 0; k < 5; ++k) detector.Remove(handles[i * 5 + k]);
        troops[i].home.x = -troops[i].facing * 760.0f / 108;
        Call(i, frame);
    }
    struct Troop {
        Vec2 home;
        float facing, rate, phase;
    };
    struct Area {
        bool circle, perception;
        Vec2 size, offset;  // reference pixels; a circle's radius in size.x
    };
    static constexpr Area kTroopAreas[5] = {
        {false, false, {70, 130}, {0, 0}},    // hit box
        {true, true, {1700, 0}, {0, 0}},      // sight
        {false, true, {130, 110}, {45, 0}},   // close attack
        {false, true, {360, 130}, {180, 0}},  // far attack
        {false, true, {20, 60}, {46, 0}},     // front check
    };
    static WorldShape Shape(const Troop& t, const Area& a, long frame) {
        const float sway = 0.4f * std::sin(t.rate * static_cast<float>(frame) * kDt + t.phase);
        const Vec2 at{t.home.x + t.facing * sway + t.facing * a.offset.x / 108, t.home.y + a.offset.y / 108};
        return a.circle ? WorldShape::Circle(at, a.size.x / 108) : WorldShape::Box(at, a.size * (0.5f / 108));
    }
    // Every troop sways, or only every `every`-th one while the others stand.
    size_t Step(long frame, size_t every = 1) {
        for (size_t i = 0; i < troops.size(); i += every)
            for (int k = 0; k < 5; ++k) {
                TriggerDetector::Proxy proxy = detector.proxy(handles[i * 5 + k]);
                proxy.shape = Shape(troops[i], kTroopAreas[k], frame);
                detector.Update(handles[i * 5 + k], proxy);
            }
        return detector.Detect().size();
    }
    TriggerDetector detector;
    std::vector<Troop> troops;
    std::vector<TriggerDetector::Handle> handles;
    bool stays, filtered;
    uint32_t nextOrder = 1;
};

// Troops (first argument) with stay reports off (0: the units hear no stays) or on (1),
// unfiltered (0) or filtered by side as the units filter their areas (1).
void BM_TriggerCrowd(benchmark::State& state) {
    CrowdLane lane(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    long frame = 0;
    size_t reports = 0;
    lane.Step(frame++);
    for (auto _ : state) benchmark::DoNotOptimize(reports += lane.Step(frame++));
    state.counters["pairs"] = static_cast<double>(lane.detector.pairCount());
    state.counters["reports/frame"] = static_cast<double>(reports) / static_cast<double>(frame - 1);
}
BENCHMARK(BM_TriggerCrowd)
    ->ArgsProduct({{25, 100, 400}, {0}, {0, 1}})
    ->Args({100, 1, 0})
    ->Args({400, 1, 0})
    ->Args({100, 1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Troops (the argument) between waves, as a late battle has them: one in eight walks
// while the others stand, held up or at their towers, and every fourth frame one falls
// and another is called in at its tower, its five areas in one step.
void BM_TriggerArrivals(benchmark::State& state) {
    CrowdLane lane(static_cast<int>(state.range(0)), false, true);
    long frame = 0;
    size_t reports = 0, next = 0;
    lane.Step(frame++);
    for (auto _ : state) {
        if (frame % 4 == 0) {
            lane.Recall(next, frame);
            next = (next + 7) % lane.troops.size();
        }
        benchmark::DoNotOptimize(reports += lane.Step(frame++, 8));
    }
    state.counters["pairs"] = static_cast<double>(lane.detector.pairCount());
    state.counters["reports/frame"] = static_cast<double>(reports) / static_cast<double>(frame - 1);
}
BENCHMARK(BM_TriggerArrivals)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
