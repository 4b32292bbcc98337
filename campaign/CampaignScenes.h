#pragma once
// The game's scenes by name, the way out of a battle's result window and the battle's
// menu button: everything the campaign adds to a world.
#include <string>

namespace engine {
class World;
}

namespace campaign {

// Registers the six scenes and (once per process) the battle's continue handler and
// its menu button.
void RegisterCampaignScenes(engine::World& world);

// Opens a scene on a prepared profile, to look at it (--scene NAME): the registry and
// the run state are made as the opening scene makes them, the level is the first
// story level still locked (else the last), the roster the first unlocked troops.
// An unknown scene name is an error listing the names.
void OpenSceneForLook(engine::World& world, const std::string& name);

}  // namespace campaign
