#pragma once
#include <string>

#include "app/game/Options.h"

namespace engine {
class World;
}

namespace lanebattle {

// Every scene of the game is registered here, by the folder that builds it.
void RegisterScenes(engine::World& world, const GameOptions& options);
// The scene the game opens with: the main menu, or the battle asked for with --battle.
std::string FirstScene(const GameOptions& options);

// The opening scene until the real main menu exists: a title and a button to try the
// window, the font and the pointer with.
void RegisterBeginScene(engine::World& world);

}  // namespace lanebattle
