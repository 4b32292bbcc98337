#pragma once

namespace roster {

// Registers the red faction's unit, area and action handler types by the names the
// templates use ("BloodBone", "BBColider", "BBActionAPI" ...).
void RegisterRedComponents();

}  // namespace roster
