#pragma once
// AdvancedMechMage (AMM): a blue caster that strikes every enemy in its far range,
// bursts its close enemies when it has 10 energy (skill 2), throws a knock-back wave
// (skill 1) and comes back to life once with its energy turned into shield (skill 3).
#include <string>

#include "roster/summons/FactionPieces.h"
#include "units/BaseColider.h"
#include "units/TroopPattern.h"

namespace roster {

class AdvancedMechMage : public units::CharacterStateManager {
public:
    AdvancedMechMage();
    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;

    // Animation event of "dead": the revive of skill 3, once.
    void JudgeIfDead();

protected:
    void BindAnimationEvents(engine::Animator& anim) override;
};

// Raises AMMAtk even with nothing in its far range; walks once the far range is empty.
class AMMAtkState : public units::TroopAtkState {
public:
    AMMAtkState();

protected:
    bool WalkingCondition(const units::CharacterStateManager& CSM) const override;
};

// A revived mage's final death is not announced again.
class AMMDeadState : public OnceDeadState {};

class AMMColider : public units::TroopColider {
public:
    AMMColider();
};

class AMMActionAPI : public units::TroopActionAPI {
public:
    AMMActionAPI();
    void AMMBaseAtk(units::CharacterStateManager& AMM);
    void AMMBaseGetHurt(units::CharacterStateManager& AMM, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { AMMBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        AMMBaseGetHurt(unit, hurtCount, atkerID);
    }

private:
    // Skill 1's wave: hits every far enemy and pushes it back.
    static void KnockBack(units::CharacterStateManager& AMM);
    // A pushed unit's x, kept on the lane in front of both towers.
    static float KeepInFrontOfTheTowers(float x);
};

}  // namespace roster
