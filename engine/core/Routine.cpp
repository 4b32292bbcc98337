/*
 * Runs a coroutine's body to its next suspension and rethrows what escaped it.
 */
#include "engine/core/Routine.h"

namespace engine {

bool Routine::Resume(Handle h) {
    h.resume();
    auto& p = h.promise();
    // Set before the rethrow, so a body that threw is over too.
    if (h.done()) p.waitSeconds = -std::numeric_limits<float>::infinity();  // over for good
    if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
    return !h.done();
}

bool Routine::Begin() {
    const Handle h = handle_;
    if (!h || h.done()) return false;
    return Resume(h);
}

}  // namespace engine
