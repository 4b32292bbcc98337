/*
 * Makes Animator known to the component registry under the name "Animator".
 */
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {
void RegisterAnimComponents() { ComponentRegistry::Register<Animator>("Animator"); }
}  // namespace engine
