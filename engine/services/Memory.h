#pragma once

namespace engine {

// The most memory this process has held in RAM so far (its peak resident set), in MB.
double PeakMemoryMegabytes();

}  // namespace engine
