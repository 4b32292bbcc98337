/*
 * Turns the run's helper slots into two numbers per colour, units and slots, starting from zero at
 * each call so that it can be repeated freely.
 */
#include "effects/HelperTally.h"

#include "run/PlayerData.h"

namespace effects {

void HelperTally::CountRunHelpers() {
    // Zeroed before the early return, so a missing run leaves no old numbers behind.
    redHelperNum = redNum = blackHelperNum = blackNum = blueHelperNum = blueNum = 0;
    const run::PlayerData* run = run::PlayerData::instance.get();
    if (!run || !run->helperTroopInfoArray) return;
    for (const auto& slot : *run->helperTroopInfoArray) {
        if (!slot) continue;
        // A coloured slot with helperNum 0 still adds one to its slot count.
        if (slot->color == "red") {
            redHelperNum += slot->helperNum;
            redNum += 1;
        } else if (slot->color == "black") {
            blackHelperNum += slot->helperNum;
            blackNum += 1;
        } else if (slot->color == "blue") {
            blueHelperNum += slot->helperNum;
            blueNum += 1;
        }
    }
}

}  // namespace effects
