#include "engine/sdl/Loop.h"

#include <SDL.h>
#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Draw.h"
#include "engine/sdl/Offscreen.h"
#include "engine/sdl/Window.h"
#include "engine/ui/UISystem.h"

namespace engine::sdl {

namespace {
constexpr int kMaxStepsPerBatch = 5;
constexpr double kMaxCatchUp = 0.25;  // seconds of real time taken in at once
}  // namespace

void RunWindow(World& world, Window& window, const WindowRun& run) {
    DrawList list;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double pending = Time::kFrame;  // the first picture comes from a first step
    int stepped = 0;
    PointerQueue fromWindow;
    auto more = [&] { return !world.quitRequested() && (run.maxFrames <= 0 || stepped < run.maxFrames); };
    while (more()) {
        if (!window.Poll(run.beforeStep ? fromWindow : world.ui().pointer())) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        pending += std::min(kMaxCatchUp, static_cast<double>(now - last) / ticksPerSecond);
        last = now;
        int steps = 0;
        while (pending >= Time::kFrame && steps < kMaxStepsPerBatch && more()) {
            if (run.beforeStep) {
                run.beforeStep(fromWindow);
                fromWindow.events.clear();
            }
            try {
                world.Step();
            } catch (const std::exception& e) {
                if (!run.onFrameError) throw;
                if (!run.onFrameError(e)) return;
            }
            pending -= Time::kFrame;
            ++steps;
            ++stepped;
        }
        if (steps == kMaxStepsPerBatch) pending = std::min(pending, static_cast<double>(Time::kFrame));
        if (steps > 0) BuildDrawList(world, list);
        window.Present(list);
        if (steps == 0) SDL_Delay(1);  // without vsync, do not spin
    }
}

void RunOffscreen(World& world, Offscreen& target, int frames) {
    for (int i = 0; i < frames && !world.quitRequested(); ++i) world.Step();
    DrawList list;
    BuildDrawList(world, list);
    target.Render(list);
}

}  // namespace engine::sdl
