#pragma once
// ChargeArcher (CA): a blue archer that shoots only what comes close, looses three
// arrows at far enemies when full of energy (skill 3), slows what it hits (skill 1)
// and grows stronger with its energy (skill 2).
#include <memory>
#include <string>

#include "units/BaseColider.h"
#include "units/Buffs.h"
#include "units/TroopPattern.h"

namespace roster {

class ChargeArcher : public units::CharacterStateManager {
public:
    ChargeArcher();
    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
    // Its close area reaches far: it shoots from there, never fights at close quarters.
    bool ShootsOnlyAtRange() const override { return true; }

protected:
    // Skill 2: the attack follows the energy, every frame.
    void BeforeTips() override;
};

class CAAtkState : public units::TroopAtkState {
public:
    CAAtkState();
};

class CADeadState : public units::StandardDeadState {};

class CAColider : public units::TroopColider {
public:
    CAColider();
};

class CAActionAPI : public units::TroopActionAPI {
public:
    CAActionAPI();
    std::shared_ptr<units::CASlowBuff> caSlowBuff;  // the prototype each slowed enemy gets a copy of

    void CABaseAtk(units::CharacterStateManager& CA);
    void CABaseGetHurt(units::CharacterStateManager& CA, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { CABaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        CABaseGetHurt(unit, hurtCount, atkerID);
    }

private:
    void Arrow(units::CharacterStateManager& CA, units::CharacterStateManager& victim);
};

}  // namespace roster
