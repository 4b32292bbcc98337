#pragma once
// lanebattle-sim --run: whole roguelike runs played by the run bot, each in a world of
// its own from the same profile, one line per stage and one per run on standard output.
#include "battle/SimReport.h"

namespace campaign {

// Returns 0 (the runs were played; losing a run is a result, not a failure).
int RunRunSim(const battle::SimOptions& options);

}  // namespace campaign
