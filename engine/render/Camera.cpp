/*
 * Keeps a camera registered with the world's RenderSystem from Awake until it is destroyed, and
 * supplies the view a frame is drawn through.
 */
#include "engine/render/Camera.h"

#include "engine/core/Error.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

namespace engine {

CameraView Camera::MainView(World& world) {
    const Camera* main = world.render().MainCamera();
    return main ? main->view() : CameraView{};
}

// Remove clears system_, so of OnDestroy and this destructor the later one does nothing.
Camera::~Camera() {
    if (system_) system_->Remove(*this);
}

void Camera::Awake() { world().render().Add(*this); }

void Camera::OnDestroy() {
    if (system_) system_->Remove(*this);
}

void Camera::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    height = s.Float("height", height);
    // PixelsPerUnit divides by height.
    if (height <= 0) throw EngineError("setting 'height': must be above 0");
    s.Finish();
}

}  // namespace engine
