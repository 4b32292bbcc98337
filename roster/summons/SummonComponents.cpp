/*
 * Ties each summoned unit's components and the two blast effects to a string equal to the class
 * name, so renaming a class here does not by itself rename its template key.
 */
#include "roster/summons/SummonComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "roster/summons/Blasts.h"
#include "roster/summons/CrazyBeliever.h"
#include "roster/summons/Spike.h"

namespace roster {

void RegisterSummonComponents() {
    using engine::ComponentRegistry::Register;
    Register<CrazyBeliever>("CrazyBeliever");
    Register<CBColider>("CBColider");
    Register<CBActionAPI>("CBActionAPI");
    Register<Spike>("Spike");
    Register<SPColider>("SPColider");
    Register<SPActionAPI>("SPActionAPI");
    Register<BBFallFX>("BBFallFX");
    Register<HugeLightningFX>("HugeLightningFX");
}

}  // namespace roster
