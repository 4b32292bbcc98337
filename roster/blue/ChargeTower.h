#pragma once
// ChargeTower (CT): a blue battery that stays where it is put and is never counted
// in battle. It shields the friends beside it (and strengthens them with skill 2),
// charges their energy (skill 1) and returns every hit to its attacker (skill 3).
#include <memory>
#include <string>

#include "units/BaseColider.h"
#include "units/Buffs.h"
#include "units/TroopPattern.h"

namespace roster {

class ChargeTower : public units::CharacterStateManager {
public:
    ChargeTower();
    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
    // Only fixes the body in place: no announcement, no count, and no energy over time.
    void IntoBattle(units::CharacterStateManager& CSM) override;

protected:
    // Skill 3 (10 energy): the attacker receives the same amount.
    float AdjustHurt(float hurtCount, units::AtkAndDefType atkerType, units::CharacterStateManager* atker) override;
};

class CTAtkState : public units::TroopAtkState {
public:
    CTAtkState();
};

class CTDeadState : public units::StandardDeadState {};

// Its close area takes friends only.
class CTColider : public units::TroopColider {
public:
    CTColider();
};

class CTActionAPI : public units::TroopActionAPI {
public:
    CTActionAPI();
    std::shared_ptr<units::CTAtkBuff> ctAtkBuff;  // the prototype each strengthened friend gets a copy of

    void CTBaseAtk(units::CharacterStateManager& CT);
    void CTBaseGetHurt(units::CharacterStateManager& CT, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { CTBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        CTBaseGetHurt(unit, hurtCount, atkerID);
    }
};

}  // namespace roster
