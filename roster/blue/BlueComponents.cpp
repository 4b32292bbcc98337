/*
 * Ties type names in text to the blue classes, so that units can be put together by name. Each
 * unit brings three entries: itself, its area and its action handler. A new unit needs all three
 * here, spelled as in the templates. States such as AMAtkState have no entry, because Init creates
 * them directly.
 */
#include "roster/blue/BlueComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "roster/blue/AdvancedMechMage.h"
#include "roster/blue/AncientMachine.h"
#include "roster/blue/ChargeArcher.h"
#include "roster/blue/ChargeTower.h"
#include "roster/blue/MechImmortal.h"
#include "roster/blue/UAV.h"

namespace roster {

void RegisterBlueComponents() {
    using engine::ComponentRegistry::Register;
    Register<AdvancedMechMage>("AdvancedMechMage");
    Register<AMMColider>("AMMColider");
    Register<AMMActionAPI>("AMMActionAPI");
    Register<AncientMachine>("AncientMachine");
    Register<AMColider>("AMColider");
    Register<AMActionAPI>("AMActionAPI");
    Register<ChargeArcher>("ChargeArcher");
    Register<CAColider>("CAColider");
    Register<CAActionAPI>("CAActionAPI");
    Register<ChargeTower>("ChargeTower");
    Register<CTColider>("CTColider");
    Register<CTActionAPI>("CTActionAPI");
    Register<MechImmortal>("MechImmortal");
    Register<MIColider>("MIColider");
    Register<MIActionAPI>("MIActionAPI");
    Register<UAV>("UAV");
    Register<UAVColider>("UAVColider");
    Register<UAVActionAPI>("UAVActionAPI");
}

}  // namespace roster
