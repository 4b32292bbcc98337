#include "engine/render/Camera.h"

#include "engine/core/Error.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

namespace engine {

CameraView Camera::MainView(World& world) {
    const Camera* main = nullptr;
    world.ForEachActive<Camera>([&](const Camera& c) {
        if (!main) main = &c;
    });
    return main ? main->view() : CameraView{};
}

void Camera::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    height = s.Float("height", height);
    if (height <= 0) throw EngineError("setting 'height': must be above 0");
    s.Finish();
}

}  // namespace engine
