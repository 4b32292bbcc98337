#pragma once
// The run's mercenary slots counted by colour, as the perk engine and the availability
// rules both read them: the units hired (helperNum summed) and the slots of each colour.

namespace effects {

struct HelperTally {
    int redHelperNum = 0, redNum = 0, blackHelperNum = 0, blackNum = 0, blueHelperNum = 0, blueNum = 0;

    // Counts again from PlayerData's helper slots; all zero without a run.
    void CountRunHelpers();
};

}  // namespace effects
