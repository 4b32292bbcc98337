/*
 * Builds what secondary scenes have in common: a canvas with background and title, a scene loader,
 * and a button to the menu. Frame goes first, since MenuButton needs the canvas it returns.
 */
#include "campaign/OtherScenes.h"

#include "battle/BattleComponents.h"
#include "campaign/CampaignUi.h"
#include "campaign/ScenceLoadManager.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"

namespace campaign {

using engine::Color;
using engine::GameObject;
using engine::World;

SceneFrame Frame(World& world, const Caption& title, Color background) {
    // Done before any object of the scene is created.
    battle::RegisterBattleComponents();
    SceneFrame f;
    f.canvas = &ScreenCanvas(world, "Canvas");
    Image(world, *f.canvas, "Background", {0, 0}, {engine::kReferenceWidth, engine::kReferenceHeight}, background);
    Text(world, *f.canvas, "Title", {0, 480}, title, 56, kGoldColour, {1200, 80});
    f.loads = &world.CreateObject("ScenceLoadManager").AddComponent<ScenceLoadManager>();
    return f;
}

void MenuButton(World& world, GameObject& canvas, const Caption& caption) {
    TextButton(world, canvas, "BackBtn", {-800, -480}, {300, 80}, caption, 30).onClick.AddListener([] {
        // Looked up at the press; without a loader the button does nothing.
        if (ScenceLoadManager::instance) ScenceLoadManager::instance->BackToMenu();
    });
}

}  // namespace campaign
