#include "app/game/Scenes.h"

#include "engine/core/World.h"

namespace lanebattle {

void RegisterScenes(engine::World& world, const GameOptions& /*options*/) {
    RegisterBeginScene(world);
    // The battle scene registers itself here, taking options.battle and options.roster.
}

std::string FirstScene(const GameOptions& options) { return options.battle.empty() ? "H-BeginScence" : "H-BattleScence"; }

}  // namespace lanebattle
