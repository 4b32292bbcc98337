#pragma once
// BloodBone (BB, troop "001002003"): a red energy fighter that regenerates, takes a
// heavy blow without the doubling, sacrifices allies to grow on entering battle
// (skill 1), sacrifices one to teleport in front of a far enemy and strike all around
// it (skill 2), and bursts when it dies (skill 3). It is never a sacrifice itself.
#include <string>

#include "units/BaseColider.h"
#include "units/TroopPattern.h"

namespace roster {

class BloodBone : public units::CharacterStateManager {
public:
    BloodBone();

    float initSpeed = 0;  // the walking speed StopMove put aside

    void Init() override;
    // Standard, but a blow of its defence type is not doubled (the " !!!" still shows).
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
    void IntoBattle(units::CharacterStateManager& CSM) override;

    // Animation events of "teleMove".
    void TeleMove();
    void StopMove();
    void BeginMove();

    // Skill 2's conditions toward a unit: learned, ready (6 s), not a tower, and an
    // ally was sacrificed for it (tested last, so only then is one spent).
    bool TrySkill2Toward(const units::CharacterStateManager* toward);

protected:
    void BindAnimationEvents(engine::Animator& anim) override;
    void AfterTimers() override;  // regeneration: 10 per second while below its maximum
};

// The walking state of the troop types, as a class of its own.
class BBMttState : public units::BaseMTTState {};

class BBAtkState : public units::TroopAtkState {
public:
    BBAtkState();
};

// BBDead (the blast of skill 3), then the standard death.
class BBDeadState : public units::StandardDeadState {
public:
    void EnterState(units::CharacterStateManager& CSM) override;
};

// A far enemy met while walking may start the teleport of skill 2.
class BBColider : public units::TroopColider {
public:
    BBColider();
    void FarAtkColliderEnter(engine::TriggerArea& other) override;
};

class BBActionAPI : public units::TroopActionAPI {
public:
    BBActionAPI();
    void BBBaseAtk(units::CharacterStateManager& BB);
    void BBBaseGetHurt(units::CharacterStateManager& BB, float hurtCount, const std::string& atkerID);
    // On BBSkill2: no attack for 1.3 s, then 1.5 x atk at every close enemy.
    void BBSkill2Atk(units::CharacterStateManager& BB);
    // On BBDead, skill 3: 10 x atk at every close enemy.
    void BBDeadExplosion(units::CharacterStateManager& BB);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { BBBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        BBBaseGetHurt(unit, hurtCount, atkerID);
    }
    void SubscribeMore() override;
};

}  // namespace roster
