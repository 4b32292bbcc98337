#include "engine/core/ComponentRegistry.h"
namespace engine { void RegisterPhysicsComponents() {} }
