#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/TriggerDetector.h"

namespace engine {

class PhysicsSystem;
class Rigidbody2D;
class SettingsReader;

// A trigger area: reports other areas entering, staying in and leaving it to every
// component of its object (OnTriggerEnter2D / Stay2D / Exit2D, with the other area),
// after the physics step. The shape follows the object's world transform: its centre
// is TransformPoint(offset), a circle's radius grows with the larger |world scale|
// factor, a box's size with the |world x| and |world y| factors.
//
// An area belongs to the nearest Rigidbody2D on its object or an ancestor; without
// one it is static. It takes part while it is enabled, its object is active and not
// being destroyed, its object's layer collides with the other's and the two areas'
// filter bits let them pair (SetFilter).
//
// Offset, radius and size may change at any time: the next step compares overlaps,
// so a change that keeps an overlap reports only stay.
class TriggerArea : public Component {
public:
    ~TriggerArea() override;

    // The game tells hit boxes from detection areas by comparing shape types.
    AreaShape shapeType() const { return shape_; }
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);

    // Whether the components of this area's object hear OnTriggerStay2D for its
    // lasting pairs (enter and exit always come). On by default; an area whose
    // object's components do nothing on a stay turns them off, so a crowd's
    // thousands of lasting pairs cost nothing frame after frame.
    bool stayReports() const { return stayReports_; }
    void SetStayReports(bool on);

    // What the area is and what it pairs with, Box2D's way: two areas pair only where
    // each one's category bits meet the other's mask bits. Every bit set at first, so
    // the layers alone decide. Decided by the owner of the area when what its
    // object's components can act on is known: an area that pairs with less is
    // matched, tested and reported less.
    uint32_t categoryBits() const { return categoryBits_; }
    uint32_t maskBits() const { return maskBits_; }
    void SetFilter(uint32_t categoryBits, uint32_t maskBits);

    // The nearest Rigidbody2D on this object or an ancestor; null for a static area.
    Rigidbody2D* attachedRigidbody() const;
    // Where the area is in the world now.
    WorldShape worldShape() const;

    void Awake() override;
    void OnDestroy() override;
    // An area reports to the other components of its object; it hears nothing itself.
    void OnTriggerEnter2D(TriggerArea&) final {}
    void OnTriggerStay2D(TriggerArea&) final {}
    void OnTriggerExit2D(TriggerArea&) final {}

protected:
    TriggerArea(AreaShape shape, Vec2 dims) : dims_(dims), shape_(shape) {}
    // Names the area in error messages: "CircleArea on 'Troop'".
    std::string Describe() const;

    // The shape around `centre` when the object's world frame scales x by fx and y by
    // fy (either may be negative when mirrored).
    Vec2 dims_;  // a circle's radius in x, a box's size

    // The offset or size changed: the shape is worked out again at the next step.
    void Reshaped();

    WorldShape Place(Vec2 centre, float fx, float fy) const {
        if (shape_ == AreaShape::Circle)
            return WorldShape::Circle(centre, dims_.x * std::max(std::abs(fx), std::abs(fy)));
        return WorldShape::Box(centre, {dims_.x * 0.5f * std::abs(fx), dims_.y * 0.5f * std::abs(fy)});
    }

private:
    friend class PhysicsSystem;

    // Which body the area belongs to, kept while the objects from the area up to that
    // body (or up to the root, without one) stay as they were.
    struct BodyLink {
        static constexpr int kMaxDepth = 8;
        std::array<const GameObject*, kMaxDepth> chain{};
        int length = 0;
        Rigidbody2D* body = nullptr;
        uint32_t bodyKey = 0;  // the body's place in the report order
        bool valid = false;    // cleared when a body comes into the chain, the body goes or parents change
    };

    AreaShape shape_;
    bool stayReports_ = true;
    uint32_t categoryBits_ = ~0u, maskBits_ = ~0u;
    Vec2 offset_;
    PhysicsSystem* system_ = nullptr;  // set while registered
    size_t index_ = 0;                 // in PhysicsSystem::areas_
    static constexpr size_t kNotQueued = ~size_t{0};
    size_t queuedAt_ = kNotQueued;         // in PhysicsSystem::queue_
    TriggerArea* nextOnObject_ = nullptr;  // the next registered area on the same object
    TriggerDetector::Handle handle_ = TriggerDetector::kNone;
    BodyLink link_;
    // The shape the detector has was worked out at these counts of the object's and its
    // parent's pose changes, with the offset and size as they are now (false: work it
    // out again).
    uint32_t placedAt_ = 0, placedParentAt_ = 0;
    bool placed_ = false;
};

// {"type": "CircleArea", "radius": 1.5, "offset": [0, 0], "stayReports": true}
class CircleArea final : public TriggerArea {
public:
    CircleArea() : TriggerArea(AreaShape::Circle, {0.5f, 0}) {}
    explicit CircleArea(float radius, Vec2 offset = {});

    float radius() const { return dims_.x; }
    void SetRadius(float radius);  // >= 0

    void Configure(const nlohmann::ordered_json& settings) override;
};

// {"type": "BoxArea", "size": [1, 2], "offset": [0, 0.5], "stayReports": true}
class BoxArea final : public TriggerArea {
public:
    BoxArea() : TriggerArea(AreaShape::Box, {1, 1}) {}
    explicit BoxArea(Vec2 size, Vec2 offset = {});

    Vec2 size() const { return dims_; }
    void SetSize(Vec2 size);  // both >= 0

    void Configure(const nlohmann::ordered_json& settings) override;
};

}  // namespace engine
