#include "engine/sdl/Loop.h"

#include <algorithm>
#include <SDL.h>

#include "engine/core/World.h"
#include "engine/sdl/Offscreen.h"
#include "engine/sdl/Window.h"

namespace engine::sdl {

namespace {
constexpr int kMaxStepsPerBatch = 5;
constexpr double kMaxCatchUp = 0.25;  // seconds of real time taken in at once

void Draw(World& world, const FrameHooks& hooks, DrawList& list) {
    list.Clear();
    if (hooks.draw) hooks.draw(world, list);
}
}  // namespace

void RunWindow(World& world, Window& window, const FrameHooks& hooks, int maxFrames) {
    PointerQueue spare;  // when nothing routes pointer events yet
    DrawList list;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double pending = Time::kFrame;  // the first picture comes from a first step
    int stepped = 0;
    while (!world.quitRequested() && (maxFrames <= 0 || stepped < maxFrames)) {
        PointerQueue& pointer = hooks.pointer ? hooks.pointer(world) : spare;
        if (!window.Poll(pointer)) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        pending += std::min(kMaxCatchUp, static_cast<double>(now - last) / ticksPerSecond);
        last = now;
        int steps = 0;
        while (pending >= Time::kFrame && steps < kMaxStepsPerBatch && !world.quitRequested() &&
               (maxFrames <= 0 || stepped < maxFrames)) {
            world.Step();
            pending -= Time::kFrame;
            ++steps;
            ++stepped;
        }
        if (steps == kMaxStepsPerBatch) pending = std::min(pending, static_cast<double>(Time::kFrame));
        spare.events.clear();
        if (steps > 0) Draw(world, hooks, list);
        window.Present(list);
        if (steps == 0) SDL_Delay(1);  // without vsync, do not spin
    }
}

void RunOffscreen(World& world, Offscreen& target, int frames, const FrameHooks& hooks) {
    DrawList list;
    for (int i = 0; i < frames && !world.quitRequested(); ++i) world.Step();
    Draw(world, hooks, list);
    target.Render(list);
}

}  // namespace engine::sdl
