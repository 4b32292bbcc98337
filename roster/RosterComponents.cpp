/*
 * Fills engine::ComponentRegistry with the framework, troop and tower types, so that templates can
 * name a component by string. One call does it: the unit framework first, then the black troops,
 * then the blue, red and summon groups through their own functions, and the towers last. A black
 * troop brings three entries that belong together: the unit, its colider and its action handler.
 */
#include "roster/RosterComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "roster/black/CageSweeper.h"
#include "roster/black/DoubleBlade.h"
#include "roster/black/FlashShooter.h"
#include "roster/black/SteamMaster.h"
#include "roster/black/StormTeam.h"
#include "roster/black/TaurenShooer.h"
#include "roster/blue/BlueComponents.h"
#include "roster/red/RedComponents.h"
#include "roster/summons/SummonComponents.h"
#include "roster/towers/PortalTower.h"
#include "units/UnitComponents.h"

namespace roster {

void RegisterRosterComponents() {
    using engine::ComponentRegistry::Register;
    units::RegisterUnitComponents();

    // Black faction: unit, area, action handler.
    Register<DoubleBlade>("DoubleBlade");
    // The string is the key that templates use, so renaming a class must leave its string alone
    // unless the templates change with it.
    Register<DBColider>("DBColider");
    Register<DBActionAPI>("DBActionAPI");
    Register<CageSweeper>("CageSweeper");
    Register<CSColider>("CSColider");
    Register<CSActionAPI>("CSActionAPI");
    Register<FlashShooter>("FlashShooter");
    Register<FSColider>("FSColider");
    Register<FSActionAPI>("FSActionAPI");
    Register<SteamMaster>("SteamMaster");
    Register<SMColider>("SMColider");
    Register<SMActionAPI>("SMActionAPI");
    Register<StormTeam>("StormTeam");
    Register<STColider>("STColider");
    Register<STActionAPI>("STActionAPI");
    Register<TaurenShooer>("TaurenShooer");
    Register<TSColider>("TSColider");
    Register<TSActionAPI>("TSActionAPI");

    // Blue and red factions, summoned units and blasts.
    RegisterBlueComponents();
    RegisterRedComponents();
    RegisterSummonComponents();

    // Towers.
    Register<PortalTower>("PortalTower");
    Register<PortalColider>("PortalColider");
    Register<EnemyPTColider>("EnemyPTColider");
    Register<PTActionAPI>("PTActionAPI");
    Register<BlueShieldFX>("BlueShieldFX");
}

}  // namespace roster
