#include "engine/core/Routine.h"

namespace engine {

bool Routine::Tick(float scaledDelta, float unscaledDelta) {
    Handle h = handle_;  // the Routine object may move while the body runs
    if (!h || h.done()) return false;
    auto& p = h.promise();
    if (p.waitFrame) {
        p.waitFrame = false;
    } else {
        p.waitSeconds -= p.waitUnscaled ? unscaledDelta : scaledDelta;
        if (p.waitSeconds > 0) return true;
    }
    h.resume();
    if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
    return !h.done();
}

bool Routine::Begin() {
    Handle h = handle_;
    if (!h || h.done()) return false;
    h.resume();
    if (h.promise().error) std::rethrow_exception(std::exchange(h.promise().error, nullptr));
    return !h.done();
}

}  // namespace engine
