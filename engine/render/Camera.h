#pragma once
#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"

namespace engine {

class World;

// What an orthographic camera sees: `height` world units from the bottom to the top
// of the 1920 x 1080 reference screen, centred on `center`. World y points up,
// screen y points down; with the default height one world unit is 108 reference pixels.
struct CameraView {
    Vec2 center;
    float height = 10;

    float PixelsPerUnit() const { return kReferenceHeight / height; }
    Vec2 WorldToScreen(Vec2 world) const {
        const float ppu = PixelsPerUnit();
        return {kReferenceWidth / 2 + (world.x - center.x) * ppu, kReferenceHeight / 2 - (world.y - center.y) * ppu};
    }
    Vec2 ScreenToWorld(Vec2 screen) const {
        const float ppu = PixelsPerUnit();
        return {center.x + (screen.x - kReferenceWidth / 2) / ppu, center.y - (screen.y - kReferenceHeight / 2) / ppu};
    }
};

// The scene's camera: it looks at its object's world position. The first active
// camera in creation order is the one drawn through; with none, the view is the
// default one centred on the world origin.
class Camera : public Component {
public:
    float height = 10;  // world units seen from bottom to top

    CameraView view() const { return {transform().position(), height}; }
    static CameraView MainView(World& world);

    void Configure(const nlohmann::ordered_json& settings) override;  // "height"
    ~Camera() override;
    void Awake() override;
    void OnDestroy() override;

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;  // set while registered
};

}  // namespace engine
