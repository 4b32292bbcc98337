#pragma once

namespace roster {

// Registers the blue faction's unit, area and action handler types by the names the
// templates use ("AdvancedMechMage", "AMMColider", "AMMActionAPI" ...).
void RegisterBlueComponents();

}  // namespace roster
