#pragma once

namespace units {

// Attack and defence types of a unit. An attack of the same type as the victim's
// defence deals double; every other pairing deals the raw amount.
enum class AtkAndDefType { light = 0, heavy = 1, energy = 2 };

}  // namespace units
