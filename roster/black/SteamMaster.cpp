/*
 * Runs a long-range attacker that works from farAtkList alone; its attack rules and its colider
 * both switch the close side off. SMBaseAtk makes one choice per attack, in the order blast,
 * volley, self-shield, plain shot, and a skill branch resets its own cooldown on the unit. If the
 * unit has an atkFX, the blast and the plain shot also show it at the enemy.
 */
#include "roster/black/SteamMaster.h"

#include "units/AttributeManager.h"
#include "units/EffectPlayers.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- SteamMaster (base per-frame loop) ----

void SteamMaster::Init() {
    InitNumbers(AtkAndDefType::light, AtkAndDefType::energy);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<SMAtkState>();
    deadState = std::make_shared<SMDeadState>();
    // These values equal the thresholds in SMBaseAtk, so learned skills are ready from the start
    // and a fresh unit with all three opens with the blast.
    skill1cd = 2;
    skill2cd = 3;
    skill3cd = 5;
}

void SteamMaster::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                          CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::SMGetHurt);
}

// ---- SMAtkState, SMColider ----

namespace {
units::TroopAtkState::Rules SMRules() {
    units::TroopAtkState::Rules r{events::EventType::SMAtk};
    r.usesClose = false;
    r.aim = units::TroopAtkState::Aim::Far;
    r.setsAtkInteger = true;
    return r;
}
units::TroopColider::Rules SMColiderRules() {
    units::TroopColider::Rules r;
    r.close = units::TroopColider::Side::None;
    return r;
}

// The blast effect at the victim's feet.
void PlayBlastAt(CharacterStateManager& SM, const CharacterStateManager& victim) {
    if (!SM.atkFX) return;
    // Only x follows the victim; y is fixed at -1, whatever the victim's height.
    SM.atkFX->transform().SetPosition({victim.x(), -1.0f});
    SM.atkFX->PlayFx();
}
}  // namespace

SMAtkState::SMAtkState() : TroopAtkState(SMRules()) {}

SMColider::SMColider() : TroopColider(SMColiderRules()) {}

// ---- SMActionAPI ----

SMActionAPI::SMActionAPI() : TroopActionAPI(events::EventType::SMAtk, events::EventType::SMGetHurt) {}

void SMActionAPI::SMBaseAtk(CharacterStateManager& SM) {
    units::DropDestroyed(SM.farAtkList);
    const auto& skills = SM.attributeManager->skillBits;
    CharacterStateManager* first = units::First(SM.farAtkList);
    if (skills[3] != 0 && first && SM.skill3cd >= 5) {
        // Four times the attack value, 80 at 20. The effect is placed before the announcement and
        // started after it.
        HitOnly(SM, *first, 4 * SM.atk);
        SM.atkMode = 1;
        SM.skill3cd = 0;
        if (SM.atkFX) SM.atkFX->transform().SetPosition({first->x(), -1.0f});
        AnnounceAtk(SM, *first);
        if (SM.atkFX) SM.atkFX->PlayFx();
        SM.PlayAnimation("atk1");
        return;
    }
    if (skills[2] != 0 && first && SM.skill2cd >= 3) {
        // Copied because a hit may change farAtkList during the loop.
        const units::UnitList victims = SM.farAtkList;
        for (const units::UnitRef& victim : victims)
            if (victim) Hit(SM, *victim, 1.5f * SM.atk);
        SM.atkMode = 2;
        SM.PlayAnimation("atk2");
        SM.skill2cd = 0;
        return;
    }
    if (skills[1] != 0 && first && SM.skill1cd >= 2) {
        // Added outright, with no buff to take the 50 back; a far enemy is still required, as for
        // the other moves.
        SM.curDef += 50;
        SM.atkMode = 3;
        SM.PlayAnimation("heal");
        SM.skill1cd = 0;
        return;
    }
    if (!first) return;
    Hit(SM, *first, SM.atk);
    SM.atkMode = 1;
    PlayBlastAt(SM, *first);
    SM.PlayAnimation("atk1");
}

void SMActionAPI::SMBaseGetHurt(CharacterStateManager& SM, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(SM, hurtCount);
}

}  // namespace roster
