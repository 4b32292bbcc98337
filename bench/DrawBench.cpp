// Drawing a crowded battle frame with every perk (CampaignBench draws a story battle): the late blue run level owning
// every perk (as in LateRunAllPerks), played by the bot until 40 or more units are on the lane, with the whole battle
// HUD up. Then, on that frozen frame:
//   CrowdedPerkFrame/build   BuildDrawList alone (world renderers and every canvas)
//   CrowdedPerkFrame/render  the offscreen software renderer drawing that list at 1920x1080
//   CrowdedPerkFrame/whole   both, the whole picture of one frame
//   CrowdedPerkFrame/window  that list drawn letterboxed at 1280x720, the window's first size, where every
//                            picture is scaled to the window as the game's window draws it (software renderer)
//   CrowdedPerkFrame/moving  the same, the battle going on meanwhile: 120 pictures, 4 steps (not timed) before each
// Counters: "units" on the lane, "commands" in the list.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "engine/render/Draw.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Offscreen.h"

namespace {

// The battle, stopped at its first frame with 40 units or more; each benchmark plays its own.
struct PerkCrowd : benchsupport::CrowdedBattle {
    PerkCrowd() : CrowdedBattle([] { return benchsupport::AllPerksSetup(1); }, 60) {}
};

engine::sdl::Offscreen& Target() {
    static engine::sdl::Offscreen target(engine::sdl::FindFont(""));
    return target;
}

void Count(benchmark::State& state, const PerkCrowd& battle, const engine::DrawList& list) {
    state.counters["units"] = battle.Alive();
    state.counters["commands"] = static_cast<double>(list.commands.size());
}

void CrowdedFrameBuild(benchmark::State& state) {
    PerkCrowd battle;
    engine::World& world = *battle.world;
    engine::DrawList list;
    for (auto _ : state) {
        engine::BuildDrawList(world, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    Count(state, battle, list);
}

engine::sdl::Offscreen& WindowTarget() {
    static engine::sdl::Offscreen target(engine::sdl::FindFont(""), 1280, 720, true);
    return target;
}

// The frozen frame's list painted again and again into `target`.
void PaintFrozen(benchmark::State& state, engine::sdl::Offscreen& target) {
    engine::DrawList list;
    PerkCrowd battle;
    engine::BuildDrawList(*battle.world, list);
    for (auto _ : state) target.Render(list);
    Count(state, battle, list);
}

void CrowdedFrameRender(benchmark::State& state) { PaintFrozen(state, Target()); }
void CrowdedFrameWindow(benchmark::State& state) { PaintFrozen(state, WindowTarget()); }

void CrowdedFrameMoving(benchmark::State& state) {
    PerkCrowd battle;
    engine::World& world = *battle.world;
    engine::sdl::Offscreen& target = WindowTarget();
    engine::DrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 4; ++i) world.Step();
        engine::BuildDrawList(world, list);
        state.ResumeTiming();
        target.Render(list);
    }
    Count(state, battle, list);
}

void CrowdedFrameWhole(benchmark::State& state) {
    PerkCrowd battle;
    engine::World& world = *battle.world;
    engine::sdl::Offscreen& target = Target();
    engine::DrawList list;
    for (auto _ : state) {
        engine::BuildDrawList(world, list);
        target.Render(list);
    }
    Count(state, battle, list);
}

BENCHMARK(CrowdedFrameBuild)->Name("CrowdedPerkFrame/build")->Unit(benchmark::kMicrosecond);
BENCHMARK(CrowdedFrameRender)->Name("CrowdedPerkFrame/render")->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedFrameWhole)->Name("CrowdedPerkFrame/whole")->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedFrameWindow)->Name("CrowdedPerkFrame/window")->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedFrameMoving)->Name("CrowdedPerkFrame/moving")->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
