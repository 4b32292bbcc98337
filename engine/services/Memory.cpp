#include "engine/services/Memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace engine {

double PeakMemoryMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

double ResidentMemoryMegabytes() {
    std::ifstream statm("/proc/self/statm");  // pages: the whole size, then the resident part
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace engine
