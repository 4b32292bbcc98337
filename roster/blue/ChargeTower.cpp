/*
 * Supports its own side instead of striking: its close list takes friends, so the attack step
 * hands them energy, shield or an attack buff. CTBaseAtk prefers the energy top-up and otherwise
 * gives shield, adding the buff when its own energy allows. Harm to enemies comes from AdjustHurt,
 * which sends a hit back to whoever dealt it.
 */
#include "roster/blue/ChargeTower.h"

#include <algorithm>

#include "engine/physics/Rigidbody2D.h"
#include "units/AttributeManager.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- ChargeTower ----

ChargeTower::ChargeTower() {
    loop.shieldBarDivisor = 150;
    loop.removeBuffsAtDeath = false;
    loop.advanceSkill2 = false;
    loop.advanceSkill3 = false;
    loop.energyBar = true;
}

void ChargeTower::Init() {
    InitNumbers(AtkAndDefType::energy, AtkAndDefType::heavy);
    lifecount = 1;
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<CTAtkState>();
    deadState = std::make_shared<CTDeadState>();
    // The top-up asks for more than 3, so it is not ready yet. The 10 energy below is enough for
    // skill 3 from the start, but not for the 15 of skill 2.
    skill1cd = 3;
    energy = 10;
}

void ChargeTower::IntoBattle(CharacterStateManager& /*CSM*/) {
    if (gameObject().activeInHierarchy()) EnsureStartedUp();
    if (engine::Rigidbody2D* body = rigidbody()) {
        // A static body with no speed left keeps the tower in place when units bump into it.
        body->bodyType = engine::BodyType::Static;
        body->velocity = {0, 0};
    }
}

void ChargeTower::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                          CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::CTGetHurt);
}

float ChargeTower::AdjustHurt(float hurtCount, AtkAndDefType /*atkerType*/, CharacterStateManager* atker) {
    // The hit is returned in full and not softened for the tower: 30 at energy 10 sends 30 back
    // and still returns 30, with no energy spent here. Excluding itself as attacker keeps a
    // self-inflicted hit from calling back without end.
    if (atker && atker != this && attributeManager->skillBits[3] > 0 && energy >= 10)
        atker->GetHurt(hurtCount, GetID(), atkType, this);
    return hurtCount;
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules CTRules() {
    units::TroopAtkState::Rules r{events::EventType::CTAtk};
    r.usesFar = false;
    r.aim = units::TroopAtkState::Aim::Close;
    r.setsAtkInteger = true;
    return r;
}
units::TroopColider::Rules CTColiderRules() {
    units::TroopColider::Rules r;
    r.close = units::TroopColider::Side::Same;
    // Nothing is gathered at range, which is why CTBaseAtk reads the close list alone.
    r.far = units::TroopColider::Side::None;
    r.farSwitches = false;
    return r;
}
}  // namespace

CTAtkState::CTAtkState() : TroopAtkState(CTRules()) {}

CTColider::CTColider() : TroopColider(CTColiderRules()) {}

// ---- CTActionAPI ----

CTActionAPI::CTActionAPI()
    : TroopActionAPI(events::EventType::CTAtk, events::EventType::CTGetHurt),
      ctAtkBuff(std::make_shared<units::CTAtkBuff>()) {}

void CTActionAPI::CTBaseAtk(CharacterStateManager& CT) {
    units::DropDestroyed(CT.atkList);
    const auto& skills = CT.attributeManager->skillBits;
    // Skill 1: tops up the energy of the friends beside it.
    if (skills[1] != 0 && !CT.atkList.empty() && CT.skill1cd > 3) {
        // The top-up stops at 20: a friend at 5 goes to 15, one at 14 to 20.
        for (const units::UnitRef& unit : CT.atkList)
            if (unit && unit->attributeManager->flag == CT.attributeManager->flag)
                unit->energy = std::min(unit->energy + 10, 20.0f);
        CT.skill1cd = 0;
        CT.atkMode = 2;
        CT.PlayAnimation("atk2");
        return;
    }
    if (CT.atkList.empty()) return;
    bool strengthened = false;
    for (const units::UnitRef& unit : CT.atkList) {
        if (!unit) continue;
        unit->curDef += 10;
        if (skills[2] > 0 && CT.energy >= 15 && !ctAtkBuff->HeldBy(*unit)) {
            ctAtkBuff->OnAdd(*unit, 1);
            strengthened = true;
        }
    }
    // Paid once, however many friends got the buff: at 15 energy three friends are all buffed and
    // 5 is left. Paying inside the loop would stop after the first.
    if (strengthened) CT.energy -= 10;
    CT.atkMode = 1;
    CT.PlayAnimation("atk1");
}

void CTActionAPI::CTBaseGetHurt(CharacterStateManager& CT, float hurtCount, const std::string& /*atkerID*/) {
    units::EnergyChargingGetHurt(CT, hurtCount);
}

}  // namespace roster
