#include "app/game/Scenes.h"

#include "battle/BattleScene.h"
#include "campaign/CampaignScenes.h"
#include "engine/core/World.h"

namespace lanebattle {

void RegisterScenes(engine::World& world, const GameOptions& /*options*/) { campaign::RegisterCampaignScenes(world); }

void EnterFirstScene(engine::World& world, const GameOptions& options) {
    if (!options.scene.empty())
        campaign::OpenSceneForLook(world, options.scene);
    else if (options.battle.empty())
        world.LoadSceneNow("H-BeginScence");
    else
        battle::StartBattleDirect(world, options.battle, options.roster, true);
}

}  // namespace lanebattle
