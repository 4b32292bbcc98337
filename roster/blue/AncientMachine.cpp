/*
 * Drives a unit that pays for its strongest beam with energy and is sturdier while it holds some.
 * AMBaseAtk tries the slowing beam, the plain beam, the support pulse and the close strike in that
 * order, and performs the first whose conditions hold. Damage goes through StrikeAll and lands
 * later, while shield, energy and slowing change at once. The close list mixes both sides, so
 * walking, support and strike compare flags.
 */
#include "roster/blue/AncientMachine.h"

#include <algorithm>

#include "units/AttributeManager.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- AncientMachine ----

AncientMachine::AncientMachine() {
    loop.removeBuffsAtDeath = false;
    loop.energyPerSecond = 2;
    loop.energyUpToAndIncluding = true;
    loop.energyBar = true;
}

void AncientMachine::Init() {
    InitNumbers(AtkAndDefType::energy, AtkAndDefType::heavy);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<AMAtkState>();
    deadState = std::make_shared<AMDeadState>();
    // With 20 energy and skill 2 already at its threshold of 3, the plain beam is ready first;
    // skill 1 still lacks 6 of its 12 and skill 3 all of its 9.
    skill1cd = 6;
    skill2cd = 3;
    skill3cd = 0;
    energy = 20;
}

void AncientMachine::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                             CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::AMGetHurt);
}

float AncientMachine::AdjustHurt(float hurtCount, AtkAndDefType /*atkerType*/, CharacterStateManager* /*atker*/) {
    // At energy 10 a hit of 40 becomes 15 and one of 12 stays 12. Firing skill 3 at 25 energy
    // leaves 5, which lifts the cap until the energy is back at 10.
    return energy >= 10 ? std::min(hurtCount, 15.0f) : hurtCount;
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules AMRules() {
    units::TroopAtkState::Rules r{events::EventType::AMAtk};
    r.usesFar = false;  // the far list only gives the facing
    r.aim = units::TroopAtkState::Aim::FarThenClose;
    r.setsAtkInteger = true;
    return r;
}
units::TroopColider::Rules AMColiderRules() {
    units::TroopColider::Rules r;
    // Skill 1 looks for friends in the close list, so that list must take both sides.
    r.close = units::TroopColider::Side::Any;
    return r;
}
bool OppositeSides(const CharacterStateManager& a, const CharacterStateManager& b) { return a.flag != b.flag; }
}  // namespace

AMAtkState::AMAtkState() : TroopAtkState(AMRules()) {}

bool AMAtkState::WalkingCondition(const CharacterStateManager& CSM) const {
    return std::none_of(CSM.atkList.begin(), CSM.atkList.end(),
                        [&CSM](const units::UnitRef& u) { return u && OppositeSides(*u, CSM); });
}

AMColider::AMColider() : TroopColider(AMColiderRules()) {}

// ---- AMActionAPI ----

AMActionAPI::AMActionAPI()
    : TroopActionAPI(events::EventType::AMAtk, events::EventType::AMGetHurt),
      amSlowBuff(std::make_shared<units::AMSlowBuff>()) {}

// The factor is captured by value because the blow outlives this call; atk is read when the blow
// lands, so a change during the delay counts.
void AMActionAPI::StrikeAll(CharacterStateManager& AM, const units::UnitList& victims, float factor) {
    for (const units::UnitRef& victim : victims)
        if (victim)
            AfterWith(0.8f, AM, *victim,
                      [factor](CharacterStateManager& am, CharacterStateManager& v) { Hit(am, v, factor * am.atk); });
}

void AMActionAPI::AMBaseAtk(CharacterStateManager& AM) {
    units::DropDestroyed(AM.atkList);
    units::DropDestroyed(AM.farAtkList);
    const auto& skills = AM.attributeManager->skillBits;
    // Skill 3: the annihilation beam, slowing every far enemy, for all 20 energy.
    if (skills[3] != 0 && !AM.farAtkList.empty() && AM.energy >= 20 && AM.skill3cd >= 9) {
        StrikeAll(AM, AM.farAtkList, 3);
        const units::UnitList slowed = AM.farAtkList;
        for (const units::UnitRef& victim : slowed)
            if (victim) amSlowBuff->OnAdd(*victim, 1);
        AM.atkMode = 3;
        // Subtracting keeps the surplus: a cooldown of 11 leaves 2 towards the next beam. Skill 1
        // below starts again from 0 instead.
        AM.skill3cd -= 9;
        AM.energy -= 20;
        AM.PlayAnimation("atk3");
        return;
    }
    // Skill 2: the ancient beam; needs 10 energy but spends none.
    if (skills[2] != 0 && !AM.farAtkList.empty() && AM.energy >= 10 && AM.skill2cd >= 3) {
        StrikeAll(AM, AM.farAtkList, 2);
        AM.atkMode = 2;
        AM.curDef += 30;
        AM.skill2cd -= 3;
        AM.PlayAnimation("atk2");
        return;
    }
    // Skill 1: charges and shields the friends beside it.
    if (skills[1] != 0 && AM.skill1cd >= 12) {
        for (const units::UnitRef& unit : AM.atkList) {
            if (!unit || OppositeSides(*unit, AM)) continue;
            unit->energy += 20;
            unit->curDef += 40;
        }
        AM.skill1cd = 0;
        AM.atkMode = 1;
        AM.PlayAnimation("atk1");
        return;
    }
    if (AM.atkList.empty()) return;
    // Friends in the close list must not be struck, so only the other side is passed on.
    units::UnitList enemies;
    for (const units::UnitRef& unit : AM.atkList)
        if (unit && OppositeSides(*unit, AM)) enemies.push_back(unit);
    StrikeAll(AM, enemies, 1);
    AM.atkMode = 4;
    AM.PlayAnimation("atk4");
    // Two of these strikes are enough to bring an empty unit to the 10 energy that skill 2 and the
    // cap ask for.
    AM.energy += 5;
}

void AMActionAPI::AMBaseGetHurt(CharacterStateManager& AM, float hurtCount, const std::string& /*atkerID*/) {
    units::EnergyChargingGetHurt(AM, hurtCount);
}

}  // namespace roster
