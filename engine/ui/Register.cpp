/*
 * Enters the UI component types in the ComponentRegistry, each under a string equal to its class
 * name; a new type needs its own line.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Widgets.h"

namespace engine {

void RegisterUIComponents() {
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<UIImage>("UIImage");
    ComponentRegistry::Register<UIText>("UIText");
    ComponentRegistry::Register<UIBar>("UIBar");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<ScrollList>("ScrollList");
}

}  // namespace engine
