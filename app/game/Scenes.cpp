#include "app/game/Scenes.h"

#include "battle/BattleScene.h"
#include "cards/CardBattleScene.h"
#include "engine/core/World.h"

namespace lanebattle {

void RegisterScenes(engine::World& world, const GameOptions& /*options*/) {
    RegisterBeginScene(world);
    battle::RegisterBattleScene(world);
    cards::RegisterCardBattleScene(world);
}

void EnterFirstScene(engine::World& world, const GameOptions& options) {
    if (options.scene == cards::kCardBattleScene)
        cards::StartCardBattleDirect(world);
    else if (!options.scene.empty())
        world.LoadSceneNow(options.scene);
    else if (options.battle.empty())
        world.LoadSceneNow("H-BeginScence");
    else
        battle::StartBattleDirect(world, options.battle, options.roster, true);
}

}  // namespace lanebattle
