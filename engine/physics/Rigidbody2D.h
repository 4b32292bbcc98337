#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsSystem;

enum class BodyType : unsigned char { Static, Dynamic };

// A body: the trigger areas on its object and below it (down to the next body)
// belong to it. Each physics step a dynamic body's object moves by velocity * dt in
// world units; a static one stays put. Areas of one body never report each other,
// and two static bodies never report. A disabled body neither moves nor lets its
// areas take part.
//
// Template settings: {"type": "Rigidbody2D", "bodyType": "Dynamic" | "Static", "velocity": [x, y]}.
class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    explicit Rigidbody2D(BodyType type, Vec2 velocity_ = {}) : bodyType(type), velocity(velocity_) {}
    ~Rigidbody2D() override;

    BodyType bodyType = BodyType::Dynamic;
    Vec2 velocity;  // world units per second

    bool isDynamic() const { return bodyType == BodyType::Dynamic; }

    void Configure(const nlohmann::ordered_json& settings) override;
    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;  // set while registered
    size_t index_ = 0;                 // in PhysicsSystem::bodies_
    bool placedDynamic_ = false;       // the type its areas were last placed with
};

}  // namespace engine
