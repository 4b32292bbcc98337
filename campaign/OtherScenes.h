#pragma once
// The frame the game's secondary scenes share.
#include "campaign/CampaignUi.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace campaign {

class ScenceLoadManager;

// A scene's canvas with its background and title, and its scene loader.
struct SceneFrame {
    engine::GameObject* canvas = nullptr;
    ScenceLoadManager* loads = nullptr;
};
SceneFrame Frame(engine::World& world, const Caption& title, engine::Color background);
// The button back to the menu at the foot of the scene.
void MenuButton(engine::World& world, engine::GameObject& canvas, const Caption& caption);

}  // namespace campaign
