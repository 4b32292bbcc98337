#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

// Component types by name, for templates. The engine's own types are registered
// on first use; each game folder registers its types with Register<T>("Name").
namespace ComponentRegistry {

using Maker = std::function<std::unique_ptr<Component>()>;
void Register(const std::string& typeName, Maker maker);
template <class T>
void Register(const std::string& typeName) {
    Register(typeName, [] { return std::make_unique<T>(); });
}
bool Has(const std::string& typeName);
std::unique_ptr<Component> Create(const std::string& typeName);  // null when unknown
// The maker of a type, for making many; it stays valid (a type registered again
// keeps its place and takes the new maker). Null when unknown.
const Maker* Find(const std::string& typeName);

}  // namespace ComponentRegistry

// Each engine folder registers its component types here (called once).
void RegisterPhysicsComponents();
void RegisterRenderComponents();
void RegisterAnimComponents();
void RegisterUIComponents();

}  // namespace engine
