// A drawn frame of a crowded battle at 4x: four fixed steps (the bot deploying as a
// player would) and one picture. The battle is the ninth blue run level with a full
// roster, first played until 40 units stand on the lane; the counters say how many
// stood while it was measured. "ms_per_drawn_frame" (the four steps and the draw list,
// the game's whole part of a frame) must stay within 4 ms; "ms_steps" and
// "ms_draw_list" split it. "ms_paint" is SDL's software renderer painting that list
// into a 1280 x 720 target (the window's first size), measured apart: a GPU renderer
// takes that work off the CPU.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/BenchSupport.h"
#include "engine/render/Draw.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Offscreen.h"

namespace {

void FastForwardFrame(benchmark::State& state) {
    double stepSeconds = 0, listSeconds = 0, paintSeconds = 0, unitFrames = 0;
    int frames = 0, least = 1 << 30;
    {
        benchsupport::CrowdedBattle crowd;
        engine::World& world = *crowd.world;
        engine::sdl::Offscreen target(engine::sdl::FindFont(""), 1280, 720, true);
        engine::DrawList picture;
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
            world.stepsPerDraw = 4;  // what the speed button asks for
            const auto t0 = Clock::now();
            const int steps = engine::StepDrawnFrame(world, {}, [&] { crowd.bot->Plan(world, crowd.icons); });
            const auto t1 = Clock::now();
            engine::BuildDrawList(world, picture);
            const auto t2 = Clock::now();
            target.Render(picture);
            const auto t3 = Clock::now();
            benchmark::DoNotOptimize(steps);
            stepSeconds += std::chrono::duration<double>(t1 - t0).count();
            listSeconds += std::chrono::duration<double>(t2 - t1).count();
            paintSeconds += std::chrono::duration<double>(t3 - t2).count();
            const int alive = crowd.Alive();
            unitFrames += alive;
            least = std::min(least, alive);
            ++frames;
        }
    }
    const double n = frames > 0 ? frames : 1;
    state.counters["ms_per_drawn_frame"] = (stepSeconds + listSeconds) * 1000 / n;
    state.counters["ms_steps"] = stepSeconds * 1000 / n;
    state.counters["ms_draw_list"] = listSeconds * 1000 / n;
    state.counters["ms_paint"] = paintSeconds * 1000 / n;
    state.counters["mean_units"] = unitFrames / n;
    state.counters["least_units"] = least;
}
BENCHMARK(FastForwardFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
