#pragma once
// LightSlicer (LS): a fast red fighter that plants a bone spike every 5 s (skill 1),
// dashes at a far enemy for a double blow (skill 2), and has both ready again at
// once when its first blow kills (skill 3).
#include <string>

#include "units/BaseColider.h"
#include "units/TroopPattern.h"

namespace roster {

// Template setting beside the base ones: "spike" (the Spike template).
class LightSlicer : public units::CharacterStateManager {
public:
    LightSlicer();

    std::string spike = "Prefab/Character/Troop/001002011/001002011";

    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
    // A spike about one unit to its right (left when its scale is mirrored).
    void GenerateSpike();
    // Animation event of "atk2": a step of 1.62 toward the first far enemy.
    void DashMove();

protected:
    void BindAnimationEvents(engine::Animator& anim) override;
    void ConfigureType(engine::SettingsReader& settings) override;
    void AfterTimers() override;  // the spike of skill 1, every 5 s
};

class LSAtkState : public units::TroopAtkState {
public:
    LSAtkState();

protected:
    // Both lists empty, or only far enemies without the dash skill.
    bool WalkingCondition(const units::CharacterStateManager& CSM) const override;
};

class LSDeadState : public units::StandardDeadState {};

class LSColider : public units::TroopColider {
public:
    LSColider();
};

class LSActionAPI : public units::TroopActionAPI {
public:
    LSActionAPI();
    void LSBaseAtk(units::CharacterStateManager& LS);
    void LSBaseGetHurt(units::CharacterStateManager& LS, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { LSBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        LSBaseGetHurt(unit, hurtCount, atkerID);
    }
};

}  // namespace roster
