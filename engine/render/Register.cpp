/*
 * Ties each render component class to the type name it is registered under, so ComponentRegistry
 * knows all four.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Renderers.h"

namespace engine {

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<TextMesh>("TextMesh");
    ComponentRegistry::Register<WorldBar>("WorldBar");
}

}  // namespace engine
