#pragma once

namespace engine {

// The most memory this process has held in RAM so far (its peak resident set), in MB.
double PeakMemoryMegabytes();
// What it holds in RAM now (its resident set), in MB; 0 where the system does not say.
double ResidentMemoryMegabytes();

}  // namespace engine
