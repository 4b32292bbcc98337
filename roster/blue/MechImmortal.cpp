/*
 * Builds a unit whose strength depends on its energy and carries out its blows. GetHurt sends a
 * hit down the standard path under MIGetHurt, the event MIActionAPI is constructed with, and
 * MIBaseAtk does the striking. Energy ties the parts together: AdjustHurt reads it without
 * spending it, the far strike empties it, and close blows add to it once it stands at 10.
 */
#include "roster/blue/MechImmortal.h"

#include "units/AttributeManager.h"
#include "units/EffectPlayers.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- MechImmortal ----

MechImmortal::MechImmortal() {
    loop.removeBuffsAtDeath = false;
    loop.energyBar = true;
}

void MechImmortal::Init() {
    InitNumbers(AtkAndDefType::heavy, AtkAndDefType::light);
    lifecount = 1;
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<MIAtkState>();
    deadState = std::make_shared<MIDeadState>();
    // Starts exactly at the threshold of skill 1, so the first close blow already charges. From
    // blows alone, three bring it to 16, enough for skill 3, and five to 20, enough for skill 2.
    energy = 10;
}

void MechImmortal::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                           CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::MIGetHurt);
}

float MechImmortal::AdjustHurt(float hurtCount, AtkAndDefType /*atkerType*/, CharacterStateManager* /*atker*/) {
    // Replaces the amount rather than capping it: at 15 energy a hit of 80 becomes 10, and so does
    // a hit of 4.
    return attributeManager->skillBits[3] > 0 && energy >= 15 ? 10.0f : hurtCount;
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules MIRules() {
    units::TroopAtkState::Rules r{events::EventType::MIAtk};
    r.usesFar = false;
    r.aim = units::TroopAtkState::Aim::Close;
    r.setsAtkInteger = true;
    return r;
}
units::TroopColider::Rules MIColiderRules() {
    units::TroopColider::Rules r;
    r.ignoreUAVInSight = true;
    // The far area still fills farAtkList, which skill 2 needs, but a far enemy alone does not
    // start an attack.
    r.farSwitches = false;
    return r;
}
}  // namespace

MIAtkState::MIAtkState() : TroopAtkState(MIRules()) {}

MIColider::MIColider() : TroopColider(MIColiderRules()) {}

// ---- MIActionAPI ----

MIActionAPI::MIActionAPI() : TroopActionAPI(events::EventType::MIAtk, events::EventType::MIGetHurt) {}

void MIActionAPI::MIBaseAtk(CharacterStateManager& MI) {
    // Destroyed entries go first, since the emptiness tests below would otherwise count them as
    // enemies.
    units::DropDestroyed(MI.atkList);
    units::DropDestroyed(MI.farAtkList);
    const auto& skills = MI.attributeManager->skillBits;
    // Skill 2: the immortal strike at every far enemy, for all the energy.
    if (skills[2] != 0 && !MI.farAtkList.empty() && MI.energy >= 20) {
        MI.atkMode = 2;
        // Worked out before energy is zeroed and captured by value, because the blows land 0.3 s
        // later. With atk 20, curDef 30 and energy 20, each victim is dealt 60 + 30 + 20 = 110.
        const float amount = 3 * MI.atk + MI.curDef + MI.energy;
        const units::UnitList victims = MI.farAtkList;
        for (const units::UnitRef& victim : victims) {
            if (!victim) continue;
            AfterWith(0.3f, MI, *victim,
                      [amount](CharacterStateManager& mi, CharacterStateManager& v) { Hit(mi, v, amount); });
            AnnounceAtk(MI, *victim);
        }
        MI.energy = 0;
        if (MI.atkFX) {
            MI.atkFX->transform().SetPosition(MI.transform().position());
            MI.atkFX->PlayFx();
        }
        MI.PlayAnimation("atk2");
        return;
    }
    CharacterStateManager* victim = units::First(MI.atkList);
    if (!victim) return;
    Hit(MI, *victim, MI.atk);
    MI.atkMode = 1;
    MI.PlayAnimation("atk1");
    // Skill 1: every blow charges it.
    if (skills[1] > 0 && MI.energy >= 10) {
        // After the far strike energy is 0, so blows give neither energy nor shield until it has
        // climbed back to 10 by other means.
        MI.energy += 2;
        MI.curDef += 10;
    }
}

void MIActionAPI::MIBaseGetHurt(CharacterStateManager& MI, float hurtCount, const std::string& /*atkerID*/) {
    units::EnergyChargingGetHurt(MI, hurtCount);
}

}  // namespace roster
