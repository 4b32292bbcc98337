#pragma once

namespace roster {

// Registers the summoned units and the blasts by the names the templates use
// ("CrazyBeliever", "CBColider", "CBActionAPI", "Spike", ..., "BBFallFX", "HugeLightningFX").
void RegisterSummonComponents();

}  // namespace roster
