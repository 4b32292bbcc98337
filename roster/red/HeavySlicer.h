#pragma once
// HeavySlicer (HS): a red heavy fighter that slashes every close enemy twice, plants
// a bone spike ahead of itself every 5 s (skill 1), mends the player's tower when it
// enters battle (skill 2) and heals by its attack with every blow (skill 3).
#include <string>

#include "units/BaseColider.h"
#include "units/TroopPattern.h"

namespace roster {

// Template setting beside the base ones: "spike" (the Spike template).
class HeavySlicer : public units::CharacterStateManager {
public:
    HeavySlicer();

    std::string spike = "Prefab/Character/Troop/001002011/001002011";

    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
    void IntoBattle(units::CharacterStateManager& CSM) override;
    // A spike one unit ahead of it (the way it faces), on the ground.
    void GenerateSpike();

protected:
    void ConfigureType(engine::SettingsReader& settings) override;
    void AfterTimers() override;  // the spike of skill 1, every 5 s
};

class HSAtkState : public units::TroopAtkState {
public:
    HSAtkState();
};

class HSDeadState : public units::StandardDeadState {};

class HSColider : public units::TroopColider {
public:
    HSColider();
};

class HSActionAPI : public units::TroopActionAPI {
public:
    HSActionAPI();
    void HSBaseAtk(units::CharacterStateManager& HS);
    void HSBaseGetHurt(units::CharacterStateManager& HS, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { HSBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        HSBaseGetHurt(unit, hurtCount, atkerID);
    }
};

}  // namespace roster
