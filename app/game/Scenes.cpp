#include "app/game/Scenes.h"

#include "app/game/ErrorScreen.h"

#include "battle/BattleScene.h"
#include "engine/core/World.h"

namespace lanebattle {

void RegisterScenes(engine::World& world, const GameOptions& /*options*/) {
    RegisterBeginScene(world);
    battle::RegisterBattleScene(world);
    RegisterErrorScreen(world);
}

void EnterFirstScene(engine::World& world, const GameOptions& options) {
    if (options.battle.empty())
        world.LoadSceneNow("H-BeginScence");
    else
        battle::StartBattleDirect(world, options.battle, options.roster, true);
}

}  // namespace lanebattle
