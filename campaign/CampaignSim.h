#pragma once
// lanebattle-sim --campaign: the story campaign played by the campaign bot in a world
// of its own, one line per level and a closing line on standard output.
#include "battle/SimReport.h"

namespace campaign {

// Returns the exit code: 0 when every story level was cleared, 1 when the campaign stopped.
int RunCampaignSim(const battle::SimOptions& options);

}  // namespace campaign
