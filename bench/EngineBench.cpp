// The headless engine running a lane scene: N objects, each with 3 components of its
// own, a dynamic body and 5 trigger areas, half of them overlapping another object.
// One benchmark iteration is one whole frame (World::Step), and each run steps
// 10,000 frames. Scaling: 50, 200 and 800 objects. Peak memory: the process's
// maximum resident set (getrusage), after the 200-object scene.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/services/Files.h"
#include "engine/services/Memory.h"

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

void BM_EngineFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto world = BuildLane(n);
    for (auto _ : state) world->Step();
    state.SetComplexityN(n);
    state.counters["pairs"] = static_cast<double>(world->physics().pairCount());
    state.counters["maxRSS_MB"] = engine::PeakMemoryMegabytes();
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
    const double before = engine::PeakMemoryMegabytes();
    for (auto _ : state) {
        auto world = BuildLane(200);
        world->StepFrames(kFrames);
        benchmark::DoNotOptimize(world->physics().pairCount());
    }
    state.counters["maxRSS_MB"] = engine::PeakMemoryMegabytes();
    state.counters["maxRSS_before_MB"] = before;
}
BENCHMARK(BM_EngineScene200Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- The world's own machinery, each part on its own ----
// TemplateCopies: a template shaped like a troop (11 objects, 18 components: areas, a
// body, sprites, bars, one part switched off) copied under a parent, run for a frame and
// destroyed; one iteration is the whole life of one copy.
// DestroyCrowd/n: n objects of 6 components each (3 of them with Update or LateUpdate);
// every frame a tenth of the crowd is destroyed and as many are made.
// PositionQueries: 50 units, each a chain of 6 objects with 4 leaves; one iteration moves
// every unit's root and asks each leaf's world position 8 times, as game code does.
// StartsAmongSleepers/n: n components wait on switched-off objects while, every frame,
// one new object comes and the one before goes.

namespace {

// A temporary data root with the troop-shaped template, for the life of one benchmark.
class TroopShapedTemplate {
public:
    TroopShapedTemplate() : oldRoot_(Files::DataRoot()) {
        dir_ = std::filesystem::temp_directory_path() / ("lanebattle-enginebench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Prefab");
        std::ofstream(dir_ / "Prefab" / "Troop.json") << R"({"name": "Troop", "children": [
            {"name": "Body", "components": [
                {"type": "BoxArea", "size": [70, 130], "offset": [0, 0]},
                {"type": "Rigidbody2D", "bodyType": "Dynamic"},
                {"type": "SpriteRenderer", "image": "Art/Troop/a.png", "size": [150, 150], "material": {"attacked": 0}, "sortingOrder": 10}],
             "children": [
                {"name": "Sight", "components": [{"type": "CircleArea", "radius": 1700}]},
                {"name": "Close", "components": [{"type": "BoxArea", "size": [90, 110], "offset": [45, 0]}]},
                {"name": "Far", "components": [{"type": "BoxArea", "size": [480, 130], "offset": [240, 0]}]},
                {"name": "Front", "components": [{"type": "BoxArea", "size": [20, 60], "offset": [46, 0]}]},
                {"name": "Blast", "active": false, "components": [
                    {"type": "SpriteRenderer", "image": "Art/Effect/Blast.png", "size": [120, 120], "sortingOrder": 15}]},
                {"name": "Bars", "children": [
                    {"name": "Hp", "position": [0, 89], "components": [
                        {"type": "WorldBar", "size": [100, 10], "fillColor": [0.25, 0.85, 0.3, 1], "sortingOrder": 20}]},
                    {"name": "Def", "position": [0, 77], "components": [
                        {"type": "WorldBar", "size": [100, 7], "fillColor": [0.45, 0.75, 1, 1], "value": 0,
                         "backgroundColor": [0, 0, 0, 0.5], "sortingOrder": 20}]},
                    {"name": "Energy", "position": [0, 65], "components": [
                        {"type": "WorldBar", "size": [100, 7], "fillColor": [1, 0.8, 0.2, 1], "sortingOrder": 20}]}]}]}]})";
        Files::SetDataRoot(dir_.string());
    }
    ~TroopShapedTemplate() {
        Files::SetDataRoot(oldRoot_);
        std::filesystem::remove_all(dir_);
    }
    TroopShapedTemplate(const TroopShapedTemplate&) = delete;
    TroopShapedTemplate& operator=(const TroopShapedTemplate&) = delete;

private:
    std::string oldRoot_;
    std::filesystem::path dir_;
};

void BM_TemplateCopies(benchmark::State& state) {
    const TroopShapedTemplate files;
    World world(7);
    GameObject& lane = world.CreateObject("Lane");
    for (auto _ : state) {
        GameObject& copy = world.Instantiate("Prefab/Troop", &lane);
        world.Step();
        world.Destroy(copy);
        world.Step();
    }
}
BENCHMARK(BM_TemplateCopies)->Unit(benchmark::kMicrosecond);

// Counts frames; the crowd's members have an Update, a LateUpdate or neither.
struct Ticker : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};
struct LateTicker : Component {
    int ticks = 0;
    void LateUpdate() override { ++ticks; }
};

GameObject& CrowdMember(World& world, GameObject& parent) {
    GameObject& g = world.CreateObject("Member", &parent);
    g.AddComponent<Ticker>();
    g.AddComponent<Component>();
    GameObject& part = world.CreateObject("Part", &g);
    part.AddComponent<LateTicker>();
    part.AddComponent<Component>();
    part.AddComponent<Ticker>();
    part.AddComponent<Component>();
    return g;
}

void BM_DestroyCrowd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(7);
    GameObject& crowd = world.CreateObject("Crowd");
    for (int i = 0; i < n; ++i) CrowdMember(world, crowd);
    world.Step();
    for (auto _ : state) {
        for (int i = 0; i < crowd.childCount(); i += 10) world.Destroy(*crowd.GetChild(i));
        for (int i = 0; i < n / 10; ++i) CrowdMember(world, crowd);
        world.Step();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_DestroyCrowd)->Arg(200)->Arg(800)->Arg(3200)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

void BM_PositionQueries(benchmark::State& state) {
    World world(7);
    std::vector<GameObject*> roots;
    std::vector<GameObject*> leaves;
    for (int u = 0; u < 50; ++u) {
        GameObject* g = &world.CreateObject("Unit");
        roots.push_back(g);
        g->transform().SetLocalScale({1 / 108.0f, 1 / 108.0f});
        for (int depth = 1; depth < 6; ++depth) {
            g = &world.CreateObject("Part", g);
            g->transform().SetLocalPosition({depth * 3.0f, depth % 2 ? 1.0f : -1.0f});
            if (depth == 2) g->transform().SetLocalRotationY(180);
        }
        for (int leaf = 0; leaf < 4; ++leaf) {
            GameObject& l = world.CreateObject("Leaf", g);
            l.transform().SetLocalPosition({leaf * 10.0f, 0});
            leaves.push_back(&l);
        }
    }
    float x = 0;
    float sum = 0;
    for (auto _ : state) {
        x += 0.01f;
        for (GameObject* r : roots) r->transform().SetLocalPosition({x, 0});
        for (int ask = 0; ask < 8; ++ask)
            for (const GameObject* l : leaves) sum += l->transform().position().x;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PositionQueries)->Unit(benchmark::kMicrosecond);

void BM_StartsAmongSleepers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(7);
    GameObject& asleep = world.CreateObject("Asleep");
    asleep.SetActive(false);
    for (int i = 0; i < n; ++i) world.CreateObject("Sleeper", &asleep).AddComponent<Ticker>();
    GameObject* previous = nullptr;
    for (auto _ : state) {
        if (previous) world.Destroy(*previous);
        previous = &world.CreateObject("Guest");
        previous->AddComponent<Ticker>();
        world.Step();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_StartsAmongSleepers)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
