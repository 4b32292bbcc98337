#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Mouse and touch arrive as one pointer, in reference pixels (1920 x 1080, y down).
struct PointerEvent {
    enum class Kind { Move, Down, Up };
    Kind kind = Kind::Move;
    Vec2 position;
};

// The backend pushes events; the world routes them to widgets at the start of the next frame.
struct PointerQueue {
    std::vector<PointerEvent> events;
    void Push(PointerEvent e) { events.push_back(e); }
};

}  // namespace engine
