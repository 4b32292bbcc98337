#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// The two shapes a trigger area can have.
enum class AreaShape : unsigned char { Circle, Box };

// An area's shape in world coordinates. A circle uses `radius`; a box uses
// `halfSize` (axis aligned: the lane knows no rotation but mirroring).
struct WorldShape {
    AreaShape kind = AreaShape::Circle;
    Vec2 centre;
    float radius = 0;
    Vec2 halfSize;

    static WorldShape Circle(Vec2 centre, float radius) {
        return {AreaShape::Circle, centre, radius, {radius, radius}};
    }
    static WorldShape Box(Vec2 centre, Vec2 halfSize) { return {AreaShape::Box, centre, 0, halfSize}; }

    bool operator==(const WorldShape&) const = default;

    // Half extents of the bounding box.
    Vec2 Extents() const { return kind == AreaShape::Circle ? Vec2{radius, radius} : halfSize; }
};

// Exact overlap; shapes that only touch count as overlapping.
inline bool Overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.kind == AreaShape::Box && b.kind == AreaShape::Box) {
        return std::abs(a.centre.x - b.centre.x) <= a.halfSize.x + b.halfSize.x &&
               std::abs(a.centre.y - b.centre.y) <= a.halfSize.y + b.halfSize.y;
    }
    if (a.kind == AreaShape::Circle && b.kind == AreaShape::Circle) {
        const Vec2 d = a.centre - b.centre;
        const float r = a.radius + b.radius;
        return d.x * d.x + d.y * d.y <= r * r;
    }
    const WorldShape& circle = a.kind == AreaShape::Circle ? a : b;
    const WorldShape& box = a.kind == AreaShape::Circle ? b : a;
    // Nearest point of the box to the circle's centre.
    const float nx = std::clamp(circle.centre.x, box.centre.x - box.halfSize.x, box.centre.x + box.halfSize.x);
    const float ny = std::clamp(circle.centre.y, box.centre.y - box.halfSize.y, box.centre.y + box.halfSize.y);
    const float dx = circle.centre.x - nx, dy = circle.centre.y - ny;
    return dx * dx + dy * dy <= circle.radius * circle.radius;
}

}  // namespace engine
