#pragma once
// DeathSupplicant (DS, troop "001002001"): the cheap red fodder, the first chosen
// when an ally is sacrificed. Its death shields the first ally in its far range by
// its maximum hp (skill 2) and strikes the first enemy there (skill 3).
#include <string>

#include "units/BaseColider.h"
#include "units/TroopPattern.h"

namespace roster {

class DeathSupplicant : public units::CharacterStateManager {
public:
    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
};

class DSAtkState : public units::TroopAtkState {
public:
    DSAtkState();
};

// The standard death, then its gifts to the units in its far range.
class DSDeadState : public units::StandardDeadState {
public:
    void EnterState(units::CharacterStateManager& CSM) override;
};

// Its far area lists both sides, for the gifts of its death.
class DSColider : public units::TroopColider {
public:
    DSColider();
};

class DSActionAPI : public units::TroopActionAPI {
public:
    DSActionAPI();
    void DSBaseAtk(units::CharacterStateManager& DS);
    void DSBaseGetHurt(units::CharacterStateManager& DS, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { DSBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        DSBaseGetHurt(unit, hurtCount, atkerID);
    }
};

}  // namespace roster
