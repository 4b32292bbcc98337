#pragma once
// Spike (SP, troop "001002011"): a bone spike that HeavySlicer and LightSlicer plant
// on the ground. It rises (its hit box and health bar appear with AtkUp) and then
// stabs every ground unit in its close range; UAVs fly over it.
#include <string>

#include "units/BaseColider.h"
#include "units/TroopPattern.h"

namespace roster {

// Template setting beside the base ones: "risenHitBox" [x, y], the hit box offset
// once risen (body pixels).
class Spike : public units::CharacterStateManager {
public:
    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
    // Marks it in battle and announces it; a spike is not counted among the troops.
    void IntoBattle(units::CharacterStateManager& CSM) override;

    // Animation event: risen, it can be hit and shows its health bar.
    void AtkUp();

    engine::Vec2 risenHitBox{0, -48};

protected:
    void BindAnimationEvents(engine::Animator& anim) override;
    void ConfigureType(engine::SettingsReader& settings) override;
};

class SPAtkState : public units::TroopAtkState {
public:
    SPAtkState();
};

// The standard dead state: a spike is a unit of the field like any other, and what
// listens for deaths hears of its death too. It was never counted among the troops,
// and the battle's count takes off only the units it counted.
class SPDeadState : public units::StandardDeadState {};

class SPColider : public units::TroopColider {
public:
    SPColider();
};

class SPActionAPI : public units::TroopActionAPI {
public:
    SPActionAPI();
    void SPBaseAtk(units::CharacterStateManager& SP);
    void SPBaseGetHurt(units::CharacterStateManager& SP, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { SPBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        SPBaseGetHurt(unit, hurtCount, atkerID);
    }
};

// Plants a spike of the planter's side from `spikeTemplate` under the battle's
// container of player units, and lists it with its side. The caller places it.
// Returns the spike's body, or null.
units::CharacterStateManager* PlantSpike(units::CharacterStateManager& planter, const std::string& spikeTemplate);

}  // namespace roster
