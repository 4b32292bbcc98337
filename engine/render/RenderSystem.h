#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Camera;
class Renderer;
class World;

// The world's renderers and cameras, each in creation order, so that drawing a frame
// visits only what can draw instead of asking every component of the world what it is
// (a dynamic_cast apiece, most of the cost of a crowded frame). A renderer or camera
// joins when it wakes and leaves when it is destroyed.
class RenderSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Appends every renderer whose object is active and which is enabled, in creation order.
    void CollectActive(std::vector<const Renderer*>& out);
    // The first active and enabled camera in creation order; null for none.
    const Camera* MainCamera() const;
    size_t rendererCount() const { return renderers_.size() - gaps_; }

private:
    friend class Renderer;
    friend class Camera;

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void CloseGaps();

    // Null where one went since the last walk, or since the gaps were closed: a world that
    // is never drawn (a headless battle) closes them when they are half the list.
    std::vector<Renderer*> renderers_;
    size_t gaps_ = 0;
    std::vector<Camera*> cameras_;  // few: closed up at once
};

}  // namespace engine
