#pragma once
// StormTeam (ST), the black boss troop: a close and far attacker whose close blows
// land a second later, with a one-time triple blow (skill 3) and a shield surge
// (skill 1).
#include <memory>
#include <string>

#include "units/BaseColider.h"
#include "units/BuffBase.h"
#include "units/TroopPattern.h"

namespace roster {

class STDefBuff;

class StormTeam : public units::CharacterStateManager {
public:
    StormTeam();
    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
};

class STAtkState : public units::TroopAtkState {
public:
    STAtkState();

protected:
    // Walks whenever nothing is in far range, whatever stands close.
    bool WalkingCondition(const units::CharacterStateManager& CSM) const override;
};

// Announces the death but leaves the unit in the battle manager's list until its
// body is destroyed.
class STDeadState : public units::StandardDeadState {
protected:
    bool LeavesLivingList() const override { return false; }
};

class STColider : public units::TroopColider {
public:
    STColider();
};

class STActionAPI : public units::TroopActionAPI {
public:
    STActionAPI();
    std::shared_ptr<STDefBuff> stDefBuff;  // the prototype

    void STBaseAtk(units::CharacterStateManager& ST);
    void STBaseGetHurt(units::CharacterStateManager& ST, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { STBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        STBaseGetHurt(unit, hurtCount, atkerID);
    }

private:
    // A delayed blow of `factor` x atk at every enemy in close range.
    void CloseBlows(units::CharacterStateManager& ST, float factor);
};

// +150 shield per second for 1 s; ends on the first frame that finds the time below 0.
class STDefBuff : public units::BuffBase {
public:
    float lastTime = 0;
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager& CSM, int skillLv) override;
};

}  // namespace roster
