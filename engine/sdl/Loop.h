#pragma once

namespace engine {
class World;
}

namespace engine::sdl {

class Window;
class Offscreen;

// Runs the world in the window until the player closes it or the game quits: fixed
// 1/60 s steps taken from an accumulator of real time (at most a few per batch, so a
// stall does not snowball), the picture (BuildDrawList) after each batch, presented
// with vsync. Pointer events go to world.ui().pointer() and are routed at the start of
// the next Step. With maxFrames above 0 it also ends after that many steps.
void RunWindow(World& world, Window& window, int maxFrames = 0);

// Steps the world `frames` times, then draws the last frame offscreen.
void RunOffscreen(World& world, Offscreen& target, int frames);

}  // namespace engine::sdl
