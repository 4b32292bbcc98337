#pragma once
#include <functional>

#include "engine/render/DrawList.h"
#include "engine/ui/Pointer.h"

namespace engine {
class World;
}

namespace engine::sdl {

class Window;
class Offscreen;

// What the loop asks of the world around each batch of steps.
struct FrameHooks {
    // Fills the picture of the current frame (the list arrives cleared).
    std::function<void(World&, DrawList&)> draw;
    // Where pointer events go; they are routed at the start of the next Step.
    std::function<PointerQueue&(World&)> pointer;
};

// Runs the world in the window until the player closes it or the game quits: fixed
// 1/60 s steps taken from an accumulator of real time (at most a few per batch, so a
// stall does not snowball), one picture after each batch, presented with vsync.
// With maxFrames above 0 it also ends after that many steps.
void RunWindow(World& world, Window& window, const FrameHooks& hooks, int maxFrames = 0);

// Steps the world `frames` times, then draws the last frame offscreen.
void RunOffscreen(World& world, Offscreen& target, int frames, const FrameHooks& hooks);

}  // namespace engine::sdl
