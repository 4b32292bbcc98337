#pragma once
// SteamMaster (SM): a far-range attacker with a heavy blast (skill 3), a volley at
// every far enemy (skill 2) and a self-shield (skill 1).
#include <string>

#include "units/BaseColider.h"
#include "units/TroopPattern.h"

namespace roster {

class SteamMaster : public units::CharacterStateManager {
public:
    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
};

class SMAtkState : public units::TroopAtkState {
public:
    SMAtkState();
};

class SMDeadState : public units::StandardDeadState {};

class SMColider : public units::TroopColider {
public:
    SMColider();
};

class SMActionAPI : public units::TroopActionAPI {
public:
    SMActionAPI();
    void SMBaseAtk(units::CharacterStateManager& SM);
    void SMBaseGetHurt(units::CharacterStateManager& SM, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { SMBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        SMBaseGetHurt(unit, hurtCount, atkerID);
    }
};

}  // namespace roster
