#pragma once
#include "engine/render/DrawList.h"

namespace engine {

class World;

// Builds the frame's picture, back to front: world-space renderers through the main
// camera (by sortingOrder, then creation), then the UI canvases on top (by the
// canvas's sortingOrder, then hierarchy order). Backends call it after each Step;
// `out` is cleared first.
void BuildDrawList(World& world, DrawList& out);

// The headless draw path: steps the world and keeps each frame's draw list, for
// tests, the simulator and anything that wants to look at a frame without a window.
class HeadlessDisplay {
public:
    explicit HeadlessDisplay(World& world) : world_(world) {}
    // One frame: World::Step, then drawing.
    void Frame();
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    const DrawList& last() const { return last_; }

private:
    World& world_;
    DrawList last_;
};

}  // namespace engine
