#pragma once
// DeathGod (DG): the red boss. It regenerates, heals itself by its full attack with
// every close blow, reaps every far enemy for cost (skill 1) and, while walking,
// leaves a DeathSupplicant behind and appears in front of its target (skill 3).
#include <string>

#include "units/BaseColider.h"
#include "units/BuffBase.h"
#include "units/TroopPattern.h"

namespace roster {

// Template setting beside the base ones: "deathSup" (the DeathSupplicant template).
class DeathGod : public units::CharacterStateManager {
public:
    DeathGod();

    std::string deathSup = "Prefab/Character/Troop/001002001/001002001";

    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;

    // Animation event of "teleMove", only while walking: a DeathSupplicant of its side
    // where it stands, with a few random skills, and a step in front of its target.
    void GenerateAndMove();

protected:
    void BindAnimationEvents(engine::Animator& anim) override;
    void ConfigureType(engine::SettingsReader& settings) override;
    void AfterTimers() override;  // regeneration: 5 per second while below its maximum
};

// Walking, and on the frames it really walks, skill 3 every 8 s.
class DGMttState : public units::BaseMTTState {
public:
    void OnUpdate(units::CharacterStateManager& CSM) override;
};

class DGAtkState : public units::TroopAtkState {
public:
    DGAtkState();
};

// Announces the death but stays in the living list until its body is destroyed.
class DGDeadState : public units::StandardDeadState {
protected:
    bool LeavesLivingList() const override { return false; }
};

class DGColider : public units::TroopColider {
public:
    DGColider();
};

class DGActionAPI : public units::TroopActionAPI {
public:
    DGActionAPI();
    void DGBaseAtk(units::CharacterStateManager& DG);
    void DGBaseGetHurt(units::CharacterStateManager& DG, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { DGBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        DGBaseGetHurt(unit, hurtCount, atkerID);
    }
};

// Declared by the game's data model and never used.
class DGRecoverBuff : public units::BuffBase {};

}  // namespace roster
