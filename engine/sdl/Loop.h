#pragma once
#include <exception>
#include <functional>

namespace engine {
class World;
struct PointerQueue;
}  // namespace engine

namespace engine::sdl {

class Window;
class Offscreen;

// How RunWindow runs, beyond its defaults.
struct WindowRun {
    int maxFrames = 0;  // above 0: the loop also ends after that many steps
    // Before every step, with the pointer events the window received since the last one
    // (a replay plays its own instead). Without it they go to world.ui().pointer().
    std::function<void(PointerQueue& fromWindow)> beforeStep;
    // An exception out of a step (World::faultPlace() says where). The handler reports it
    // and may put something else on the screen: true runs on, false ends the loop.
    // Without a handler the exception leaves RunWindow.
    std::function<bool(const std::exception&)> onFrameError;
};

// Runs the world in the window until the player closes it or the game quits: one drawn
// frame per 1/60 s of real time, taken from an accumulator (at most a few per batch,
// so a stall does not snowball), each running world.stepsPerDraw fixed steps
// (StepDrawnFrame: fast-forward runs more frames, never longer ones). The picture
// (BuildDrawList) is presented only when it differs from the one on screen or the
// window was uncovered or resized; between frames the loop sleeps until the next is
// due. Pointer and key events go to world.ui() and are routed at the start of the next
// Step.
void RunWindow(World& world, Window& window, const WindowRun& run);
inline void RunWindow(World& world, Window& window, int maxFrames = 0) {
    WindowRun run;
    run.maxFrames = maxFrames;
    RunWindow(world, window, run);
}

// Steps the world `frames` times, then draws the last frame offscreen.
void RunOffscreen(World& world, Offscreen& target, int frames);

}  // namespace engine::sdl
