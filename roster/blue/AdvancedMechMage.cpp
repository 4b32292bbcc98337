#include "roster/blue/AdvancedMechMage.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody2D.h"
#include "roster/towers/PortalTower.h"
#include "units/AttributeManager.h"
#include "units/EffectPlayers.h"
#include "units/UnitWorld.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- AdvancedMechMage ----

AdvancedMechMage::AdvancedMechMage() {
    loop.removeBuffsAtDeath = false;
    loop.energyBar = true;
}

void AdvancedMechMage::Init() {
    InitNumbers(AtkAndDefType::energy, AtkAndDefType::heavy);
    lifecount = 1;
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<AMMAtkState>();
    deadState = std::make_shared<AMMDeadState>();
    skill1cd = 3;
    energy = 10;
}

void AdvancedMechMage::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                               CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::AMMGetHurt);
}

void AdvancedMechMage::JudgeIfDead() {
    // Only a death is lived through, not a sacrifice (dead state without ifdead).
    if (!ifdead || attributeManager->skillBits[3] == 0 || lifecount <= 0) return;
    lifecount = 0;
    ifdead = false;
    curHp = 1;
    curDef += 3 * energy;
    energy = 0;
    PlayAnimation("idle");  // leaves the dead animation before it removes the body
    TransitionState(mttState);
    if (atkFX) atkFX->PlayFx();
}

void AdvancedMechMage::BindAnimationEvents(engine::Animator& anim) {
    CharacterStateManager::BindAnimationEvents(anim);
    engine::Ref<AdvancedMechMage> self(this);
    anim.On("JudgeIfDead", [self] {
        if (self) self->JudgeIfDead();
    });
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules AMMRules() {
    units::TroopAtkState::Rules r{events::EventType::AMMAtk};
    r.aim = units::TroopAtkState::Aim::Far;
    r.firesWithoutAim = true;
    r.startTime = 1.5f;
    return r;
}
}  // namespace

AMMAtkState::AMMAtkState() : TroopAtkState(AMMRules()) {}

bool AMMAtkState::WalkingCondition(const CharacterStateManager& CSM) const { return CSM.farAtkList.empty(); }

AMMColider::AMMColider() : TroopColider(units::TroopColider::Rules{}) {}

// ---- AMMActionAPI ----

AMMActionAPI::AMMActionAPI() : TroopActionAPI(events::EventType::AMMAtk, events::EventType::AMMGetHurt) {}

void AMMActionAPI::AMMBaseAtk(CharacterStateManager& AMM) {
    units::DropDestroyed(AMM.atkList);
    units::DropDestroyed(AMM.farAtkList);
    const auto& skills = AMM.attributeManager->skillBits;
    // Skill 2: a burst at every close enemy, for 10 energy.
    if (skills[2] != 0 && !AMM.atkList.empty() && AMM.energy >= 10) {
        for (const units::UnitRef& victim : AMM.atkList)
            AfterWith(0.5f, AMM, *victim,
                      [](CharacterStateManager& amm, CharacterStateManager& v) { Hit(amm, v, 2 * amm.atk); });
        AMM.atkMode = 3;
        AMM.energy -= 10;
        AMM.PlayAnimation("atk3");
        return;
    }
    // Skill 1: the knock-back wave.
    if (skills[1] != 0 && !AMM.farAtkList.empty() && AMM.skill1cd >= 6) {
        After(0.7f, AMM, [](CharacterStateManager& amm) { KnockBack(amm); });
        AMM.atkMode = 2;
        AMM.PlayAnimation("atk2");
        AMM.skill1cd = 0;
        return;
    }
    if (AMM.farAtkList.empty()) return;
    for (const units::UnitRef& victim : AMM.farAtkList)
        AfterWith(0.5f, AMM, *victim,
                  [](CharacterStateManager& amm, CharacterStateManager& v) { Hit(amm, v, amm.atk); });
    AMM.atkMode = 1;
    AMM.PlayAnimation("atk1");
}

void AMMActionAPI::KnockBack(CharacterStateManager& AMM) {
    units::DropDestroyed(AMM.farAtkList);
    const units::UnitList victims = AMM.farAtkList;
    for (const units::UnitRef& victim : victims) {
        if (!victim) continue;
        Hit(AMM, *victim, AMM.atk);
        if (!victim) continue;
        const engine::Rigidbody2D* body = victim->rigidbody();
        if (!body || !body->isDynamic() || victim->GetID() == "001001000") continue;
        // The bound is read on the first far unit: how far its body has moved from its
        // own root (its spawn line), in world units.
        CharacterStateManager* first = units::First(AMM.farAtkList);
        if (!first) continue;
        const float firstOffset = first->x() - first->unitRoot().transform().position().x;
        engine::Vec2 p = victim->transform().position();
        const float from = p.x;
        float push = 0;
        if (victim->x() - AMM.x() >= 0) {
            if (firstOffset < 3) push = 1.5f;
        } else if (firstOffset > -3) {
            push = -1.5f;
        }
        if (push == 0) continue;
        // The tower bound stops the push; it never moves a unit the other way, towards
        // the mage, when it already stood nearer its tower than the bound.
        const float to = KeepInFrontOfTheTowers(from + push);
        p.x = push > 0 ? std::max(from, to) : std::min(from, to);
        victim->transform().SetPosition(p);
    }
}

float AMMActionAPI::KeepInFrontOfTheTowers(float x) {
    // A unit pushed behind a tower would stand there for good: its front check would
    // hold its own tower. The wave stops the push in front of each tower.
    constexpr float kMargin = 1.2f;  // tower half width + unit half width + front check, world units
    if (const CharacterStateManager* tower = units::PlayerTower()) x = std::max(x, tower->x() + kMargin);
    if (const CharacterStateManager* tower = units::EnemyTower()) x = std::min(x, tower->x() - kMargin);
    return x;
}

void AMMActionAPI::AMMBaseGetHurt(CharacterStateManager& AMM, float hurtCount, const std::string& /*atkerID*/) {
    units::EnergyChargingGetHurt(AMM, hurtCount);
}

}  // namespace roster
