/*
 * Enters the component types of the unit framework in the engine's registry, each under a string
 * equal to its class name.
 */
#include "units/UnitComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "units/AttributeManager.h"
#include "units/BaseColider.h"
#include "units/EffectPlayers.h"
#include "units/Feedback.h"

namespace units {

void RegisterUnitComponents() {
    using engine::ComponentRegistry::Register;
    // The string is the lookup key and does not follow when a class is renamed.
    Register<AttributeManager>("AttributeManager");
    Register<BaseColider>("BaseColider");
    Register<AtkFX>("AtkFX");
    Register<IntoBattleFX>("IntoBattleFX");
    Register<DelayDestroyHurtText>("DelayDestroyHurtText");
    Register<EffectTips>("EffectTips");
}

}  // namespace units
