/*
 * Fights at close range and saves its special effects for the moment it dies. Init installs the
 * walking, attack and death states; the attack state aims only at the close list, and DSBaseAtk
 * lands a single blow on its first entry. The far list plays no part in attacking: it is there so
 * that DSDeadState can find one ally and one enemy when the unit falls.
 */
#include "roster/red/DeathSupplicant.h"

#include "units/AttributeManager.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- DeathSupplicant (base per-frame loop) ----

void DeathSupplicant::Init() {
    InitNumbers(AtkAndDefType::light, AtkAndDefType::light);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<DSAtkState>();
    deadState = std::make_shared<DSDeadState>();
}

void DeathSupplicant::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                              CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::DSGetHurt);
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules DSRules() {
    units::TroopAtkState::Rules r{events::EventType::DSAtk};
    r.usesFar = false;
    r.aim = units::TroopAtkState::Aim::Close;
    r.setsAtkInteger = true;
    return r;
}
units::TroopColider::Rules DSColiderRules() {
    units::TroopColider::Rules r;
    r.ignoreUAVInSight = true;
    r.far = units::TroopColider::Side::Any;
    r.farSwitches = false;
    return r;
}
// The first unit of the far list on (or off) the unit's side that still stands.
CharacterStateManager* FirstStanding(const CharacterStateManager& DS, bool sameSide) {
    // The null test must come first, since an entry can outlive its unit. List order decides, not
    // distance or health.
    for (const units::UnitRef& unit : DS.farAtkList)
        if (unit && !unit->ifdead && (unit->flag == DS.flag) == sameSide) return unit.get();
    return nullptr;
}
}  // namespace

DSAtkState::DSAtkState() : TroopAtkState(DSRules()) {}

void DSDeadState::EnterState(CharacterStateManager& CSM) {
    StandardDeadState::EnterState(CSM);
    // The two skills are tested separately, so one death can trigger both. The shield is added to
    // what the ally already has: with maxHp 80, an ally at curDef 30 ends at 110.
    const auto& skills = CSM.attributeManager->skillBits;
    // Skill 2: its life becomes an ally's shield.
    if (skills[2] != 0)
        if (CharacterStateManager* ally = FirstStanding(CSM, true)) ally->curDef += CSM.maxHp;
    // Skill 3: a last curse on an enemy.
    if (skills[3] != 0)
        if (CharacterStateManager* enemy = FirstStanding(CSM, false))
            enemy->GetHurt(CSM.atk, CSM.GetID(), CSM.atkType, &CSM);
}

DSColider::DSColider() : TroopColider(DSColiderRules()) {}

// ---- DSActionAPI ----

DSActionAPI::DSActionAPI() : TroopActionAPI(events::EventType::DSAtk, events::EventType::DSGetHurt) {}

void DSActionAPI::DSBaseAtk(CharacterStateManager& DS) {
    units::DropDestroyed(DS.atkList);
    CharacterStateManager* victim = units::First(DS.atkList);
    // Leaving here keeps atkMode and the animation untouched when nobody is close.
    if (!victim) return;
    Hit(DS, *victim, DS.atk);
    DS.atkMode = 1;
    DS.PlayAnimation("atk");
}

void DSActionAPI::DSBaseGetHurt(CharacterStateManager& DS, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(DS, hurtCount);
}

}  // namespace roster
