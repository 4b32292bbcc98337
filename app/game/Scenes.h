#pragma once
#include <string>

#include "app/game/Options.h"

namespace engine {
class World;
}

namespace lanebattle {

// Every scene of the game is registered here, by the folder that builds it.
void RegisterScenes(engine::World& world, const GameOptions& options);
// Opens the first scene: the main menu, or straight into the battle asked for with
// --battle LEVELID --roster ID,... Errors name the level or troop.
void EnterFirstScene(engine::World& world, const GameOptions& options);

}  // namespace lanebattle
