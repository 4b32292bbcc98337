/*
 * Takes a spike from planting to its stabs. PlantSpike raises it and lists it with its side, Init
 * sets its states and hides the health bar, and the "AtkUp" animation event later moves the hit
 * box and shows the bar. Damage goes by events: the attack rules carry SPAtk and GetHurt passes
 * SPGetHurt, the same two events SPActionAPI is built with.
 */
#include "roster/summons/Spike.h"

#include "engine/anim/Animator.h"
#include "engine/core/Settings.h"
#include "engine/physics/TriggerArea.h"
#include "engine/render/Renderers.h"
#include "roster/summons/FactionPieces.h"
#include "units/AttributeManager.h"
#include "units/UnitEvents.h"
#include "units/UnitWorld.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- Spike (base per-frame loop) ----

void Spike::ConfigureType(engine::SettingsReader& s) { risenHitBox = s.Vector("risenHitBox", risenHitBox); }

void Spike::Init() {
    InitNumbers(AtkAndDefType::light, AtkAndDefType::light);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<SPAtkState>();
    deadState = std::make_shared<SPDeadState>();
    if (hpBar) hpBar->SetEnabled(false);
}

void Spike::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                    CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::SPGetHurt);
}

void Spike::IntoBattle(CharacterStateManager& /*CSM*/) {
    // Start-up is forced only on an active object, and before the announcement, so listeners then
    // meet a spike that has started.
    if (gameObject().activeInHierarchy()) EnsureStartedUp();
    intoBattle = true;
    units::BroadcastUnit(events::EventType::TroopIntoBattle, this);
}

void Spike::AtkUp() {
    if (hitBox()) hitBox()->SetOffset(risenHitBox);
    if (hpBar) hpBar->SetEnabled(true);
}

void Spike::BindAnimationEvents(engine::Animator& anim) {
    CharacterStateManager::BindAnimationEvents(anim);
    // The callback holds a checked reference, so an event that arrives after the spike is
    // destroyed does nothing.
    engine::Ref<Spike> self(this);
    anim.On("AtkUp", [self] {
        if (self) self->AtkUp();
    });
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules SPRules() {
    units::TroopAtkState::Rules r{events::EventType::SPAtk};
    r.usesFar = false;
    r.aim = units::TroopAtkState::Aim::Close;
    r.setsAtkInteger = true;
    return r;
}
units::TroopColider::Rules SPColiderRules() {
    units::TroopColider::Rules r;
    // No side enters the far list, in step with usesFar being false in the attack rules.
    r.far = units::TroopColider::Side::None;
    r.farSwitches = false;
    return r;
}
}  // namespace

SPAtkState::SPAtkState() : TroopAtkState(SPRules()) {}

SPColider::SPColider() : TroopColider(SPColiderRules()) {}

// ---- SPActionAPI ----

SPActionAPI::SPActionAPI() : TroopActionAPI(events::EventType::SPAtk, events::EventType::SPGetHurt) {}

void SPActionAPI::SPBaseAtk(CharacterStateManager& SP) {
    units::DropDestroyed(SP.atkList);
    if (SP.atkList.empty()) return;
    // The loop walks a copy, because a hit may change atkList while it runs.
    const units::UnitList victims = SP.atkList;
    for (const units::UnitRef& victim : victims)
        if (victim && victim->unitRoot().name != "001001005(Clone)") Hit(SP, *victim, SP.atk);
    SP.atkMode = 1;
    SP.PlayAnimation("atk");
}

void SPActionAPI::SPBaseGetHurt(CharacterStateManager& SP, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(SP, hurtCount);
}

// ---- planting ----

CharacterStateManager* PlantSpike(CharacterStateManager& planter, const std::string& spikeTemplate) {
    engine::GameObject* container = units::PlayerTroopsContainer();
    // Without a troops container the spike becomes a sibling of the planter's root.
    if (!container) container = planter.unitRoot().parent();
    CharacterStateManager* spike = RaiseUnit(planter.world(), spikeTemplate, container, planter.flag);
    if (spike) units::JoinLivingList(*spike, planter.flag);
    return spike;
}

}  // namespace roster
