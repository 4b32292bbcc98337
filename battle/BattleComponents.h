#pragma once

namespace battle {

// Registers the battle's component types for templates (once; later calls do nothing).
void RegisterBattleComponents();

}  // namespace battle
