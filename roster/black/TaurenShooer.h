#pragma once
// TaurenShooer (TS): a far attacker with a heavy close blow (skill 1), a shield
// that grows when it is hit (skill 2), and a blast at its death (skill 3).
#include <string>

#include "units/BaseColider.h"
#include "units/TroopPattern.h"

namespace roster {

class TaurenShooer : public units::CharacterStateManager {
public:
    TaurenShooer();
    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
};

class TSAtkState : public units::TroopAtkState {
public:
    TSAtkState();
};

// The standard death, and then TSDead, which the blast of skill 3 listens to.
class TSDeadState : public units::StandardDeadState {
public:
    void EnterState(units::CharacterStateManager& CSM) override;
};

class TSColider : public units::TroopColider {
public:
    TSColider();
};

class TSActionAPI : public units::TroopActionAPI {
public:
    TSActionAPI();
    void TSBaseAtk(units::CharacterStateManager& TS);
    void TSBaseGetHurt(units::CharacterStateManager& TS, float hurtCount, const std::string& atkerID);
    // Skill 3: 3 x atk at every close enemy when the unit dies.
    void TSDeadExplosion(units::CharacterStateManager& TS);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { TSBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        TSBaseGetHurt(unit, hurtCount, atkerID);
    }
    void SubscribeMore() override;
};

}  // namespace roster
