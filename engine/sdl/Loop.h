#pragma once

namespace engine {
class World;
}

namespace engine::sdl {

class Window;
class Offscreen;

// Runs the world in the window until the player closes it or the game quits: one drawn
// frame per 1/60 s of real time, taken from an accumulator (at most a few per batch,
// so a stall does not snowball), each running world.stepsPerDraw fixed steps
// (StepDrawnFrame: fast-forward runs more frames, never longer ones). The picture
// (BuildDrawList) is presented only when it differs from the one on screen or the
// window was uncovered or resized; between frames the loop sleeps until the next is
// due. Pointer and key events go to world.ui() and are routed at the start of the next
// Step. With maxFrames above 0 it also ends after that many steps.
void RunWindow(World& world, Window& window, int maxFrames = 0);

// Steps the world `frames` times, then draws the last frame offscreen.
void RunOffscreen(World& world, Offscreen& target, int frames);

}  // namespace engine::sdl
