/*
 * Ties two component names to their C++ types, behind a static flag so that repeated calls
 * register each name once.
 */
#include "battle/BattleComponents.h"

#include "battle/CharacterPos.h"
#include "battle/TroopDamageWindow.h"
#include "engine/core/ComponentRegistry.h"

namespace battle {

void RegisterBattleComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::ComponentRegistry::Register<TroopDamageWindow>("TroopDamageWindow");
    engine::ComponentRegistry::Register<CharacterPos>("CharacterPos");
}

}  // namespace battle
