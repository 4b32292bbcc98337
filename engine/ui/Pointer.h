#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Mouse and touch arrive as one pointer, in reference pixels (1920 x 1080, y down).
// Leave: the pointer is gone - a lifted touch, a mouse out of the window. Whatever it
// hovered gets exit (a press still held is released where the pointer was first), and
// nothing is hovered until the next move or press.
struct PointerEvent {
    enum class Kind { Move, Down, Up, Leave };
    Kind kind = Kind::Move;
    Vec2 position;
};

// The backend pushes events; the world routes them to widgets at the start of the next frame.
// Game code, tests and bots inject input the same way: push, then World::Step.
struct PointerQueue {
    std::vector<PointerEvent> events;
    void Push(PointerEvent e) { events.push_back(e); }
    void Move(Vec2 p) { Push({PointerEvent::Kind::Move, p}); }
    void Down(Vec2 p) { Push({PointerEvent::Kind::Down, p}); }
    void Up(Vec2 p) { Push({PointerEvent::Kind::Up, p}); }
    void Leave() { Push({PointerEvent::Kind::Leave, {}}); }
};

}  // namespace engine
