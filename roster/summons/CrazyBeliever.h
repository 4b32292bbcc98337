#pragma once
// CrazyBeliever (CB, troop "001002010"): a fanatic that the red ground effect raises
// for the player where an ally was sacrificed. Above half health it strikes every
// close enemy twice; at half or below it strikes once, harder, and drinks life.
#include <string>

#include "units/BaseColider.h"
#include "units/TroopPattern.h"

namespace units {
class AtkFX;
}

namespace roster {

// Its body's child "IntoBattleFX" (an AtkFX) plays when it enters battle.
class CrazyBeliever : public units::CharacterStateManager {
public:
    CrazyBeliever();

    units::AtkFX* intoBattleFX = nullptr;

    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
    void IntoBattle(units::CharacterStateManager& CSM) override;
    // Back to the template's numbers, on the player's side.
    void ResetCbPrefab();

    void Awake() override;
};

class CBAtkState : public units::TroopAtkState {
public:
    CBAtkState();
};

// Its death as a player's troop (then CBDead), or as an enemy's.
class CBDeadState : public units::BaseState {
public:
    void EnterState(units::CharacterStateManager& CSM) override;
    void OnUpdate(units::CharacterStateManager&) override {}
};

class CBColider : public units::TroopColider {
public:
    CBColider();
};

class CBActionAPI : public units::TroopActionAPI {
public:
    CBActionAPI();
    void CBBaseAtk(units::CharacterStateManager& CB);
    void CBBaseGetHurt(units::CharacterStateManager& CB, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { CBBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        CBBaseGetHurt(unit, hurtCount, atkerID);
    }
};

}  // namespace roster
