// The headless engine running a lane scene: N objects, each with 3 components of its
// own, a dynamic body and 5 trigger areas, half of them overlapping another object.
// One benchmark iteration is one whole frame (World::Step), and each run steps
// 10,000 frames. Scaling: 50, 200 and 800 objects. Peak memory: the process's
// maximum resident set (getrusage), after the 200-object scene.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

using namespace engine;

namespace {

constexpr int kFrames = 10000;
constexpr float kSpeed = 0.5f;
constexpr float kSpacing = 5.0f;

// Walks to and fro, turning round every second of scaled time.
struct Patrol : Component {
    float direction = 1;
    float walked = 0;
    Rigidbody2D* body = nullptr;
    void Start() override { body = GetComponent<Rigidbody2D>(); }
    void Update() override {
        walked += DeltaTime();
        if (walked >= 1) {
            walked -= 1;
            direction = -direction;
        }
        body->velocity = {direction * kSpeed, 0};
    }
};

// Keeps lists of what its areas perceive, as the game's areas do.
struct Perception : Component {
    std::vector<Ref<GameObject>> seen;
    int stays = 0;
    void OnTriggerEnter2D(TriggerArea& other) override {
        if (other.shapeType() == AreaShape::Box && seen.size() < 8) seen.emplace_back(&other.gameObject());
    }
    void OnTriggerStay2D(TriggerArea&) override { ++stays; }
    void OnTriggerExit2D(TriggerArea& other) override {
        std::erase_if(seen, [&](const Ref<GameObject>& g) { return !g || g.get() == &other.gameObject(); });
    }
};

// Counts down a cooldown and grows its sight a little while anyone is in view.
struct Stats : Component {
    float cooldown = 0;
    CircleArea* sight = nullptr;
    Perception* perception = nullptr;
    void Start() override {
        sight = GetComponent<CircleArea>();
        perception = GetComponent<Perception>();
    }
    void Update() override {
        cooldown -= DeltaTime();
        if (cooldown < 0) cooldown += 0.8f;
    }
    void LateUpdate() override {
        const bool busy = !perception->seen.empty();
        sight->SetRadius(busy ? 1.25f : 1.2f);
    }
};

std::unique_ptr<World> BuildLane(int n) {
    auto world = std::make_unique<World>(7);
    const int paired = n / 2;
    for (int i = 0; i < n; ++i) {
        float x;
        float direction;
        if (i < paired) {
            x = (i / 2) * kSpacing + (i % 2 ? 0.4f : 0.0f);
            direction = i % 2 ? -1.0f : 1.0f;
        } else {
            const int slot = paired / 2 + (i - paired);
            x = slot * kSpacing;
            direction = slot % 2 ? -1.0f : 1.0f;
        }
        GameObject& g = world->CreateObject("Troop");
        g.transform().SetLocalPosition({x, 0});
        g.AddComponent<Patrol>().direction = direction;
        g.AddComponent<Perception>();
        g.AddComponent<Stats>();
        g.AddComponent<Rigidbody2D>(BodyType::Dynamic);
        g.AddComponent<BoxArea>(Vec2{0.6f, 1.0f}, Vec2{0, 0.5f});
        g.AddComponent<CircleArea>(1.2f, Vec2{0, 0.4f});
        g.AddComponent<BoxArea>(Vec2{0.8f, 0.6f}, Vec2{0.5f, 0.3f});
        g.AddComponent<BoxArea>(Vec2{1.6f, 0.6f}, Vec2{1.0f, 0.3f});
        g.AddComponent<BoxArea>(Vec2{0.3f, 0.8f}, Vec2{0.45f, 0.4f});
    }
    return world;
}

double MaxRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

void BM_EngineFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto world = BuildLane(n);
    for (auto _ : state) world->Step();
    state.SetComplexityN(n);
    state.counters["pairs"] = static_cast<double>(world->physics().pairCount());
    state.counters["maxRSS_MB"] = MaxRssMegabytes();
}
BENCHMARK(BM_EngineFrame)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The 200-object scene on its own, for its peak memory: run it alone
// (--benchmark_filter=EngineScene200) so nothing else raised the peak before.
void BM_EngineScene200Memory(benchmark::State& state) {
    const double before = MaxRssMegabytes();
    for (auto _ : state) {
        auto world = BuildLane(200);
        world->StepFrames(kFrames);
        benchmark::DoNotOptimize(world->physics().pairCount());
    }
    state.counters["maxRSS_MB"] = MaxRssMegabytes();
    state.counters["maxRSS_before_MB"] = before;
}
BENCHMARK(BM_EngineScene200Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
