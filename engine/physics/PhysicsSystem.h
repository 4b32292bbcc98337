#pragma once
// Placeholder until the trigger system lands: bodies, areas, the step and reports.
#include "engine/core/Component.h"

namespace engine {

class TriggerArea : public Component {};

class PhysicsSystem {
public:
    explicit PhysicsSystem(World& world) : world_(world) {}
    void Step(float /*dt*/) {}

private:
    World& world_;
};

}  // namespace engine
