#include "app/game/Scenes.h"

#include "app/assembly/Assembly.h"
#include "app/game/ErrorScreen.h"
#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "campaign/CampaignScenes.h"
#include "cards/CardBattleScene.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Widgets.h"
#include "presentation/AudioManager.h"

namespace lanebattle {

void RegisterScenes(engine::World& world, const GameOptions& /*options*/) {
    AssembleGameWindow();
    campaign::RegisterCampaignScenes(world);
    cards::RegisterCardBattleScene(world);  // the card battle itself takes the name over
    RegisterErrorScreen(world);
}

void EnterFirstScene(engine::World& world, const GameOptions& options) {
    battle::BattleSpeed::SetChosen(options.speed);
    if (!options.language.empty()) engine::Localization::Shared().SelectLanguage(options.language);
    auto& music = presentation::AudioManager::Ensure(world);
    if (options.scene == cards::kCardBattleScene) {
        cards::StartCardBattleDirect(world);
    } else if (!options.scene.empty()) {
        campaign::OpenSceneForLook(world, options.scene);
    } else if (options.battle.empty()) {
        world.LoadSceneNow("H-BeginScence");
    } else {
        battle::StartBattleDirect(world, options.battle, options.roster, true);
        // Before the battle's first frame, as the simulator gives a late run's cost.
        if (options.cost > 0 && battle::BattleManager::instance)
            battle::BattleManager::instance->cost = static_cast<float>(options.cost);
        music.PlayBGM("battleBGM");
    }
    if (!options.openWindow.empty()) {
        // On a canvas of its own above the scene, for templates made to sit in a scene's canvas.
        engine::GameObject& canvas = world.CreateObject("WindowCanvas");
        canvas.AddComponent<engine::Canvas>().sortingOrder = 5;
        world.Instantiate(options.openWindow, &canvas);
    }
}

}  // namespace lanebattle
