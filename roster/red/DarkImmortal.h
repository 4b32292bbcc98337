#pragma once
// DarkImmortal (DI): a red close fighter that sacrifices an ally for a fixed-damage
// volley at every far enemy (skill 1), sacrifices one to live on for 3 s after its
// death, untouchable (skill 2), and starts with an attack bonus that fades (skill 3).
#include <memory>
#include <string>

#include "roster/summons/FactionPieces.h"
#include "units/BaseColider.h"
#include "units/BuffBase.h"
#include "units/TroopPattern.h"

namespace roster {

class DIAtkBuff;

class DarkImmortal : public units::CharacterStateManager {
public:
    DarkImmortal();

    std::shared_ptr<DIAtkBuff> buff;  // its own fading attack bonus
    bool isDying = false;             // living on borrowed time after a revive
    float deadTime = 3;               // seconds of borrowed life

    void Init() override;
    // While living on borrowed time it only flashes: no damage, no number, no events.
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
    void IntoBattle(units::CharacterStateManager& CSM) override;

    // Animation event of "dead": the revive of skill 2.
    void JudgeIfDead();

protected:
    void BindAnimationEvents(engine::Animator& anim) override;
    void AfterTimers() override;  // the borrowed-life countdown
};

class DIAtkState : public units::TroopAtkState {
public:
    DIAtkState();
};

// Its final death, after the borrowed life, is not announced again.
class DIDeadState : public OnceDeadState {};

class DIColider : public units::TroopColider {
public:
    DIColider();
};

class DIActionAPI : public units::TroopActionAPI {
public:
    DIActionAPI();
    void DIBaseAtk(units::CharacterStateManager& DI);
    void DIBaseGetHurt(units::CharacterStateManager& DI, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { DIBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        DIBaseGetHurt(unit, hurtCount, atkerID);
    }
};

// +10 attack that drains at 2 per second; after 5 s it takes back what is left of
// its +10 (the attack is not set back to a saved value: buffs that came or went
// meanwhile keep their own share).
class DIAtkBuff : public units::BuffBase {
public:
    float lastTime = 0;
    // What the buff still adds to the attack: the drain the attack really took, kept
    // in double so that taking it back leaves no rounding behind.
    double atkLeft = 0;
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager& CSM, int skillLv) override;
};

}  // namespace roster
