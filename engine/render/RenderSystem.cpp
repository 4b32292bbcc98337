/*
 * Holds raw pointers to renderers and cameras in creation order, with a back pointer (system_) in
 * each member that says whether it is registered. Renderers also store their place in the list, so
 * removing one just nulls its entry; the gaps are closed later in one pass. Cameras are erased at
 * once.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Renderers.h"

namespace engine {

namespace {

// Where a member of this creation index goes: members mostly wake in the order they
// were made, so nearly always at the end.
template <class T>
size_t PlaceFor(const std::vector<T*>& list, uint64_t key) {
    // Walks back over gaps too, as they have no index to compare. With members 1, null, 5 and key
    // 3 it returns 1, right behind member 1.
    size_t at = list.size();
    while (at > 0 && (!list[at - 1] || list[at - 1]->creationIndex() > key)) --at;
    return at;
}

}  // namespace

RenderSystem::RenderSystem(World&) {}

RenderSystem::~RenderSystem() {
    // Members may outlive the system; with system_ null their destructors don't call back into it.
    for (Renderer* r : renderers_)
        if (r) r->system_ = nullptr;
    for (Camera* c : cameras_) c->system_ = nullptr;
}

void RenderSystem::Add(Renderer& renderer) {
    if (renderer.system_) return;
    renderer.system_ = this;
    const size_t at = PlaceFor(renderers_, renderer.creationIndex());
    renderers_.insert(renderers_.begin() + static_cast<long>(at), &renderer);
    // Everything from the new entry on has shifted by one, so the stored places are renumbered.
    for (size_t i = at; i < renderers_.size(); ++i)
        if (renderers_[i]) renderers_[i]->index_ = i;
}

void RenderSystem::Remove(Renderer& renderer) {
    if (renderer.system_ != this) return;
    renderers_[renderer.index_] = nullptr;
    renderer.system_ = nullptr;
    // With five entries the third gap closes them: 3 > 5 / 2.
    if (++gaps_ > renderers_.size() / 2) CloseGaps();
}

void RenderSystem::CloseGaps() {
    std::erase(renderers_, nullptr);
    for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->index_ = i;
    gaps_ = 0;
}

void RenderSystem::Add(Camera& camera) {
    if (camera.system_) return;
    camera.system_ = this;
    cameras_.insert(cameras_.begin() + static_cast<long>(PlaceFor(cameras_, camera.creationIndex())), &camera);
}

void RenderSystem::Remove(Camera& camera) {
    if (camera.system_ != this) return;
    std::erase(cameras_, &camera);
    camera.system_ = nullptr;
}

void RenderSystem::CollectActive(std::vector<const Renderer*>& out) {
    if (gaps_ > 0) CloseGaps();
    for (const Renderer* r : renderers_)
        if (r->isActiveAndEnabled()) out.push_back(r);
}

const Camera* RenderSystem::MainCamera() const {
    for (const Camera* c : cameras_)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

}  // namespace engine
