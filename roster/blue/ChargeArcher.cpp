/*
 * Lets a unit shoot its first close target, or up to three far ones once it has 20 energy.
 * BeforeTips sets atk from the energy and Arrow reads atk only when the shot lands, so the two
 * meet through the unit's fields. The slow of skill 1 rides on either kind of shot and shares one
 * cooldown, which CABaseAtk resets.
 */
#include "roster/blue/ChargeArcher.h"

#include <algorithm>

#include "units/AttributeManager.h"
#include "units/EffectPlayers.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- ChargeArcher ----

ChargeArcher::ChargeArcher() {
    loop.shieldBarDivisor = 40;
    loop.removeBuffsAtDeath = false;
    // Skills 2 and 3 are gated by energy, not by time, so their cooldowns stand still.
    loop.advanceSkill2 = false;
    loop.advanceSkill3 = false;
    loop.energyBar = true;
}

void ChargeArcher::Init() {
    InitNumbers(AtkAndDefType::light, AtkAndDefType::light);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<CAAtkState>();
    deadState = std::make_shared<CADeadState>();
    // Above the 5 that the slow asks for, so the first shot can already carry it.
    skill1cd = 6;
}

void ChargeArcher::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                           CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::CAGetHurt);
}

void ChargeArcher::BeforeTips() {
    if (attributeManager->skillBits[2] <= 0) return;
    // The highest step is tested first and the bounds are strict: energy 16 gives 25, 15 gives 20
    // and 6 gives 15. Assigning rather than adding keeps the value from piling up frame after
    // frame.
    if (energy > 15)
        atk = 25;
    else if (energy > 10)
        atk = 20;
    else if (energy > 5)
        atk = 15;
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules CARules() {
    units::TroopAtkState::Rules r{events::EventType::CAAtk};
    r.usesFar = false;
    r.aim = units::TroopAtkState::Aim::Close;
    r.setsAtkInteger = true;
    return r;
}
}  // namespace

CAAtkState::CAAtkState() : TroopAtkState(CARules()) {}

CAColider::CAColider() : TroopColider(units::TroopColider::Rules{}) {}

// ---- CAActionAPI ----

CAActionAPI::CAActionAPI()
    : TroopActionAPI(events::EventType::CAAtk, events::EventType::CAGetHurt),
      caSlowBuff(std::make_shared<units::CASlowBuff>()) {}

void CAActionAPI::Arrow(CharacterStateManager& CA, CharacterStateManager& victim) {
    AfterWith(0.4f, CA, victim, [](CharacterStateManager& ca, CharacterStateManager& v) { Hit(ca, v, ca.atk); });
}

void CAActionAPI::CABaseAtk(CharacterStateManager& CA) {
    units::DropDestroyed(CA.atkList);
    units::DropDestroyed(CA.farAtkList);
    const auto& skills = CA.attributeManager->skillBits;
    // Skill 3: three arrows at the first far enemies, for all the energy.
    if (skills[3] != 0 && !CA.farAtkList.empty() && CA.energy >= 20) {
        // The smaller of 3 and the list size keeps the range inside the list: with two far
        // enemies, two arrows fly.
        const units::UnitList targets(CA.farAtkList.begin(), CA.farAtkList.begin() + static_cast<long>(std::min<size_t>(
                                                                                         3, CA.farAtkList.size())));
        bool slowed = false;
        for (const units::UnitRef& victim : targets) {
            Arrow(CA, *victim);
            if (skills[1] > 0 && CA.skill1cd >= 5) {
                caSlowBuff->OnAdd(*victim, 1);
                slowed = true;
            }
        }
        // Reset after the loop, since doing it at the first arrow would leave the other targets
        // without the slow.
        if (slowed) CA.skill1cd = 0;
        CA.energy = 0;
        if (CA.atkFX) CA.atkFX->PlayFx();
        CA.atkMode = 2;
        CA.PlayAnimation("atk2");
        return;
    }
    CharacterStateManager* victim = units::First(CA.atkList);
    // Leaves before anything is spent, so a missing target costs no cooldown.
    if (!victim) return;
    if (skills[1] > 0 && CA.skill1cd >= 5) {
        caSlowBuff->OnAdd(*victim, 1);
        CA.skill1cd = 0;
    }
    Arrow(CA, *victim);
    CA.atkMode = 1;
    CA.PlayAnimation("atk1");
}

void CAActionAPI::CABaseGetHurt(CharacterStateManager& CA, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(CA, hurtCount);
}

}  // namespace roster
