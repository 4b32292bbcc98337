#include "engine/sdl/Loop.h"

#include <SDL.h>
#include <algorithm>
#include <functional>
#include <utility>

#include "engine/core/World.h"
#include "engine/render/Draw.h"
#include "engine/sdl/Offscreen.h"
#include "engine/sdl/Window.h"
#include "engine/ui/UISystem.h"

namespace engine::sdl {

namespace {
constexpr int kMaxFramesPerBatch = 5;  // drawn frames taken in at once after a stall
constexpr double kMaxCatchUp = 0.25;   // seconds of real time taken in at once
}  // namespace

void RunWindow(World& world, Window& window, const WindowRun& run) {
    DrawList list, shown;
    bool anyShown = false;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double pending = Time::kFrame;  // the first picture comes from a first step
    int stepped = 0;
    PointerQueue fromWindow;
    auto more = [&] { return !world.quitRequested() && (run.maxFrames <= 0 || stepped < run.maxFrames); };
    // Asked before each step: whether to take it, and if so it is counted.
    const auto count = [&] { return more() && (++stepped, true); };
    // Before each step: a replay (or a recorder) sees what the window received since the last one.
    std::function<void()> beforeStep;
    if (run.beforeStep)
        beforeStep = [&] {
            run.beforeStep(fromWindow);
            fromWindow.events.clear();
        };
    while (more()) {
        if (!window.Poll(run.beforeStep ? fromWindow : world.ui().pointer(), world.ui().keys())) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        pending += std::min(kMaxCatchUp, static_cast<double>(now - last) / ticksPerSecond);
        last = now;
        // One drawn frame per 1/60 s of real time, each running the world's steps per draw.
        int frames = 0, steps = 0;
        while (pending >= Time::kFrame && frames < kMaxFramesPerBatch && more()) {
            try {
                steps += StepDrawnFrame(world, count, beforeStep);
            } catch (const std::exception& e) {
                if (!run.onFrameError) throw;
                if (!run.onFrameError(e)) return;
                steps += 1;  // the error screen replaced the picture
            }
            pending -= Time::kFrame;
            ++frames;
        }
        if (frames == kMaxFramesPerBatch) pending = std::min(pending, static_cast<double>(Time::kFrame));
        // Present only a picture that differs from the one on screen, or when the window
        // needs it again: a still scene costs nothing but its steps.
        const bool exposed = window.TakeExposed();
        if (steps > 0) BuildDrawList(world, list);
        if (steps > 0 && (!anyShown || exposed || !(list == shown))) {
            window.Present(list);
            std::swap(list, shown);
            anyShown = true;
        } else if (exposed && anyShown) {
            window.Present(shown);
        }
        // Sleep until the next frame is due (input waits in SDL's queue meanwhile; it
        // is routed at the next step anyway).
        const double wait = Time::kFrame - pending;
        SDL_Delay(wait > 0.001 ? static_cast<Uint32>(wait * 1000) : 1);
    }
}

void RunOffscreen(World& world, Offscreen& target, int frames) {
    for (int i = 0; i < frames && !world.quitRequested(); ++i) world.Step();
    DrawList list;
    BuildDrawList(world, list);
    target.Render(list);
}

}  // namespace engine::sdl
