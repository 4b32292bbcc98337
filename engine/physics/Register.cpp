/*
 * Ties type names to component classes; "Rigidbody2D" here is the "type" that a body's template
 * settings give.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D");
    ComponentRegistry::Register<CircleArea>("CircleArea");
    ComponentRegistry::Register<BoxArea>("BoxArea");
}

}  // namespace engine
