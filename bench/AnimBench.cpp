// The animators of a lane, headless: n troop bodies playing the shipped troop clips
// under a unit container (scale 1/108), each driven the way the unit states drive it
// (every frame "isRunning" and "atk" are set and "isdead" is read by name; now and
// then an attack plays), beside 5 n switched-off animators (prepared units, effects
// not playing). AnimatorsFrame: one iteration is one frame (World::Step; the units'
// driving is in it, it is small). AnimatedDraw: the draw list of that lane, which
// asks every sprite for its animated pose (the headless battle draws nothing).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Draw.h"
#include "engine/render/Renderers.h"

using namespace engine;

namespace {

const char* const kClips[] = {"Animation/Troop/001000001", "Animation/Troop/001001004", "Animation/Troop/001002003"};

// Walks for a while, stands, attacks, as a unit's states do; `phase` spreads the crowd.
struct Driver : Component {
    Animator* anim = nullptr;
    int frame = 0;
    int phase = 0;
    void Start() override { anim = GetComponent<Animator>(); }
    void Update() override {
        const int t = (frame++ + phase) % 240;
        anim->SetBool("isRunning", t < 120);
        anim->SetInteger("atk", t >= 180 && t < 200 ? 1 : 0);
        if (t == 200 && !anim->GetBool("isdead")) anim->Play("atk1");
    }
};

struct Lane {
    World world{7};
    DrawList list;

    explicit Lane(int n) {
        auto& container = world.CreateObject("PlayerTroops");
        container.transform().SetLocalScale({1 / 108.0f, 1 / 108.0f});
        for (int i = 0; i < n * 6; ++i) {
            const bool playing = i % 6 == 0;
            auto& root = world.CreateObject("unit", &container);
            root.transform().SetLocalPosition({static_cast<float>(i) * 20.0f, -130});
            auto& body = world.CreateObject("Troop", &root);
            auto& sprite = body.AddComponent<SpriteRenderer>();
            sprite.image = "Art/Troop/001000001.png";
            sprite.size = {120, 120};
            body.AddComponent<Animator>().Load(kClips[i % 3]);
            body.AddComponent<Driver>().phase = i * 37;
            if (!playing) root.SetActive(false);
        }
        world.StepFrames(60);
    }
};

void BM_AnimatorsFrame(benchmark::State& state) {
    Lane lane(static_cast<int>(state.range(0)));
    for (auto _ : state) lane.world.Step();
}
BENCHMARK(BM_AnimatorsFrame)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

void BM_AnimatedDraw(benchmark::State& state) {
    Lane lane(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        BuildDrawList(lane.world, lane.list);
        benchmark::DoNotOptimize(lane.list.commands.data());
    }
    state.counters["drawn"] = static_cast<double>(lane.list.commands.size());
}
BENCHMARK(BM_AnimatedDraw)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace
