/*
 * Gathers units in an area and strikes them together at one moment of an animation. Awake ties the
 * animation events to Explosion and DestroyFx, trigger entries fill damageList, and the subclasses
 * decide through Takes and Strike who is listed and what happens to them.
 */
#include "roster/summons/Blasts.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/TriggerArea.h"
#include "units/CharacterStateManager.h"
#include "units/UnitWorld.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

void BlastFX::Awake() {
    fxControler = GetComponent<engine::Animator>();
    explosionColider = GetComponent<engine::BoxArea>();
    // A blast only collects who enters: the lasting overlaps of its area (every hit
    // box under it, frame after frame) need not be reported.
    if (explosionColider) explosionColider->SetStayReports(false);
    if (!fxControler) return;
    engine::Ref<BlastFX> self(this);
    fxControler->On("Explosion", [self] {
        if (self) self->Explosion();
    });
    fxControler->On("DestroyFx", [self] {
        if (self) self->DestroyFx();
    });
}

void BlastFX::PlayFx() {
    gameObject().SetActive(true);
    if (fxControler && fxControler->HasController() && fxControler->HasState("AtkFX")) fxControler->Play("AtkFX");
}

void BlastFX::OnTriggerEnter2D(engine::TriggerArea& other) {
    if (other.gameObject().name != "Troop") return;
    auto* unit = other.gameObject().GetComponent<CharacterStateManager>();
    // A unit that enters twice is listed once. Nothing here removes a unit that leaves, so it is
    // still struck.
    if (unit && Takes(*unit) && !units::Contains(damageList, unit)) damageList.emplace_back(unit);
}

void BlastFX::Explosion() {
    if (exploded_) return;
    // Set before the strikes, so a repeated event cannot hit anyone twice.
    exploded_ = true;
    // A copy, because damageList may change while the strikes run.
    const units::UnitList struck = damageList;
    for (const units::UnitRef& unit : struck)
        if (unit) Strike(*unit);
}

void BlastFX::DestroyFx() { world().Destroy(gameObject()); }

bool BBFallFX::Takes(const CharacterStateManager& unit) const { return unit.flag == "enemy"; }

void BBFallFX::Strike(CharacterStateManager& unit) {
    // The player's tower is passed as the attacker, while the id names the unit credited.
    unit.GetHurt(200, "001002003", AtkAndDefType::heavy, units::PlayerTower());
}

void HugeLightningFX::Strike(CharacterStateManager& unit) {
    if (unit.flag == "enemy")
        unit.GetHurt(50, "001002003", AtkAndDefType::heavy, units::PlayerTower());
    else
        unit.curDef += 50;
    unit.allEffectID.push_back("005204004");
}

}  // namespace roster
