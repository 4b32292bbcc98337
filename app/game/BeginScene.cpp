#include "app/game/Scenes.h"
#include "engine/core/World.h"

namespace lanebattle {

void RegisterBeginScene(engine::World& world) {
    world.RegisterScene("H-BeginScence", [](engine::World& w) { w.CreateObject("BeginScence"); });
}

}  // namespace lanebattle
