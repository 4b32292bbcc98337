#pragma once
// CageSweeper (CS): a close-range fighter that strikes every enemy it touches
// twice, shields the player's tower when it enters battle (skill 1) and itself
// when it is hit (skill 3).
#include <memory>
#include <string>

#include "units/BaseColider.h"
#include "units/BuffBase.h"
#include "units/TroopPattern.h"

namespace roster {

class CSBuff;
class CSDefBuff;

class CageSweeper : public units::CharacterStateManager {
public:
    CageSweeper();

    std::shared_ptr<CSBuff> csBuff;  // its own, put on the player's tower

    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
    void IntoBattle(units::CharacterStateManager& CSM) override;
};

class CSAtkState : public units::TroopAtkState {
public:
    CSAtkState();
};

class CSDeadState : public units::StandardDeadState {};

class CSColider : public units::TroopColider {
public:
    CSColider();
};

class CSActionAPI : public units::TroopActionAPI {
public:
    CSActionAPI();
    std::shared_ptr<CSDefBuff> csDefBuff;  // the prototype each hit CageSweeper gets a copy of

    void CSBaseAtk(units::CharacterStateManager& CS);
    void CSBaseGetHurt(units::CharacterStateManager& CS, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { CSBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        CSBaseGetHurt(unit, hurtCount, atkerID);
    }
};

// On the player's tower: +200 shield, drained at 20 per second until the 200 are
// used up or the shield is empty.
class CSBuff : public units::BuffBase {
public:
    float defnum = 200;
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager& CSM, int skillLv) override;
};

// +60 shield drained at 20 per second, for 3 s; ends on the frame the time reaches 0.
class CSDefBuff : public units::BuffBase {
public:
    float lastTime = 0;
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager& CSM, int skillLv) override;
};

}  // namespace roster
