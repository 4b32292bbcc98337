#pragma once
// MechImmortal (MI): a blue heavy fighter. With 15 energy every hit on it costs
// exactly 10 (skill 3); full of energy it strikes every far enemy with its attack,
// shield and energy together (skill 2); its blows charge it (skill 1).
#include <string>

#include "units/BaseColider.h"
#include "units/TroopPattern.h"

namespace roster {

class MechImmortal : public units::CharacterStateManager {
public:
    MechImmortal();
    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;

protected:
    float AdjustHurt(float hurtCount, units::AtkAndDefType atkerType, units::CharacterStateManager* atker) override;
};

class MIAtkState : public units::TroopAtkState {
public:
    MIAtkState();
};

class MIDeadState : public units::StandardDeadState {};

// Never walks toward a UAV; its far area only lists.
class MIColider : public units::TroopColider {
public:
    MIColider();
};

class MIActionAPI : public units::TroopActionAPI {
public:
    MIActionAPI();
    void MIBaseAtk(units::CharacterStateManager& MI);
    void MIBaseGetHurt(units::CharacterStateManager& MI, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { MIBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        MIBaseGetHurt(unit, hurtCount, atkerID);
    }
};

}  // namespace roster
