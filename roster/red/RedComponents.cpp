/*
 * Fills the engine's component registry with the red units. Each unit contributes three entries:
 * the character, its area and its action handler. State objects are not among them, since units
 * such as HeavySlicer build those in Init.
 */
#include "roster/red/RedComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "roster/red/BloodBone.h"
#include "roster/red/DarkImmortal.h"
#include "roster/red/DeathGod.h"
#include "roster/red/DeathSupplicant.h"
#include "roster/red/HeavySlicer.h"
#include "roster/red/LightSlicer.h"

namespace roster {

void RegisterRedComponents() {
    using engine::ComponentRegistry::Register;
    // Each string must stay spelled as the templates have it, "Colider" included; renaming a C++
    // class does not require changing its string.
    Register<BloodBone>("BloodBone");
    Register<BBColider>("BBColider");
    Register<BBActionAPI>("BBActionAPI");
    Register<DarkImmortal>("DarkImmortal");
    Register<DIColider>("DIColider");
    Register<DIActionAPI>("DIActionAPI");
    Register<DeathGod>("DeathGod");
    Register<DGColider>("DGColider");
    Register<DGActionAPI>("DGActionAPI");
    Register<DeathSupplicant>("DeathSupplicant");
    Register<DSColider>("DSColider");
    Register<DSActionAPI>("DSActionAPI");
    Register<HeavySlicer>("HeavySlicer");
    Register<HSColider>("HSColider");
    Register<HSActionAPI>("HSActionAPI");
    Register<LightSlicer>("LightSlicer");
    Register<LSColider>("LSColider");
    Register<LSActionAPI>("LSActionAPI");
}

}  // namespace roster
