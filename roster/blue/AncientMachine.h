#pragma once
// AncientMachine (AM): the blue boss. With 10 energy no hit costs it more than 15;
// it beams every far enemy (skills 2 and 3, the latter slowing them), charges and
// shields the friends around it (skill 1) and strikes close enemies.
#include <memory>
#include <string>

#include "units/BaseColider.h"
#include "units/Buffs.h"
#include "units/TroopPattern.h"

namespace roster {

class AncientMachine : public units::CharacterStateManager {
public:
    AncientMachine();
    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;

protected:
    // At 10 energy or more a hit is capped at 15.
    float AdjustHurt(float hurtCount, units::AtkAndDefType atkerType, units::CharacterStateManager* atker) override;
    float RiseHeight() const override { return 3; }
};

// Its close list holds friends too: it walks on when no enemy is close.
class AMAtkState : public units::TroopAtkState {
public:
    AMAtkState();

protected:
    bool WalkingCondition(const units::CharacterStateManager& CSM) const override;
};

// Announces the death but stays in the living list until its body is destroyed.
class AMDeadState : public units::StandardDeadState {
protected:
    bool LeavesLivingList() const override { return false; }
};

class AMColider : public units::TroopColider {
public:
    AMColider();
};

class AMActionAPI : public units::TroopActionAPI {
public:
    AMActionAPI();
    std::shared_ptr<units::AMSlowBuff> amSlowBuff;  // the prototype each slowed enemy gets a copy of

    void AMBaseAtk(units::CharacterStateManager& AM);
    void AMBaseGetHurt(units::CharacterStateManager& AM, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { AMBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        AMBaseGetHurt(unit, hurtCount, atkerID);
    }

private:
    // One 0.8 s strike at every unit of `victims` for factor x atk.
    void StrikeAll(units::CharacterStateManager& AM, const units::UnitList& victims, float factor);
};

}  // namespace roster
