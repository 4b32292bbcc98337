#pragma once
// DoubleBlade (DB): a close fighter that strikes twice and, with skill 2, leaps at
// an enemy in its far range. The pattern every troop type follows, in full.
#include <memory>
#include <string>

#include "units/BaseColider.h"
#include "units/BuffBase.h"
#include "units/TroopPattern.h"

namespace roster {

class DBBuff;

class DoubleBlade : public units::CharacterStateManager {
public:
    DoubleBlade();

    std::shared_ptr<DBBuff> dbBuff;  // its own: a shorter attack interval for the first 5 s

    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
    void IntoBattle(units::CharacterStateManager& CSM) override;

    // Animation event of "atk3": a step of 1.62 toward the first far enemy.
    void DashMove();

protected:
    void BindAnimationEvents(engine::Animator& anim) override;
};

class DBAtkState : public units::TroopAtkState {
public:
    DBAtkState();

protected:
    // Both lists empty, or only far enemies without the leap skill.
    bool WalkingCondition(const units::CharacterStateManager& CSM) const override;
};

class DBDeadState : public units::StandardDeadState {};

class DBColider : public units::TroopColider {
public:
    DBColider();
    DoubleBlade* DB = nullptr;
    void Awake() override;

protected:
    // A far enemy switches to attack only when the leap is learned and ready.
    bool FarEnterSwitches() const override;
};

class DBActionAPI : public units::TroopActionAPI {
public:
    DBActionAPI();
    void DBBaseAtk(units::CharacterStateManager& DB);
    void DBBaseGetHurt(units::CharacterStateManager& DB, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { DBBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        DBBaseGetHurt(unit, hurtCount, atkerID);
    }
};

// Attack interval 0.5 s shorter for 5 s; ends on the frame the time reaches 0.
class DBBuff : public units::BuffBase {
public:
    float lastTime = 0;
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager& CSM, int skillLv) override;
};

}  // namespace roster
