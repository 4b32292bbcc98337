/*
 * Turns the world's present state into one draw list: renderers are collected, sorted and drawn
 * through a single camera view, then the UI is appended.
 */
#include "engine/render/Draw.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "engine/ui/UISystem.h"

namespace engine {

void BuildDrawList(World& world, DrawList& out) {
    out.Clear();
    const CameraView camera = Camera::MainView(world);
    std::vector<const Renderer*> renderers;  // creation order
    world.render().CollectActive(renderers);
    // The sort must be stable: equal sortingOrders keep the creation order CollectActive gave
    // them.
    std::stable_sort(renderers.begin(), renderers.end(),
                     [](const Renderer* a, const Renderer* b) { return a->sortingOrder < b->sortingOrder; });
    for (const Renderer* r : renderers) r->Draw(camera, out);
    world.ui().AppendCanvases(out);
}

void HeadlessDisplay::Frame() {
    // Step first, so the list shows the state after the step.
    world_.Step();
    BuildDrawList(world_, last_);
}

}  // namespace engine
