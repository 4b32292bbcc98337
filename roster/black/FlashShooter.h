#pragma once
// FlashShooter (FS): a far-range shooter. Skill 1 trades attack speed for triple
// shots, skill 2 gives +5 attack while it goes 2 s unhit, skill 3 blasts every
// close enemy.
#include <memory>
#include <string>

#include "units/BaseColider.h"
#include "units/BuffBase.h"
#include "units/TroopPattern.h"

namespace roster {

class FSBuff1;
class FSBuff2;

class FlashShooter : public units::CharacterStateManager {
public:
    FlashShooter();

    std::shared_ptr<FSBuff2> fsBuff2;  // its own: +5 attack while unhit

    void Init() override;
    // Standard, then the unhit count starts again and the +5 attack goes.
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;

    // Animation events: a step of 2.74 along its horizontal scale, and a turn of it.
    void atkMove();
    void ChangeTowards();

protected:
    void AfterTimers() override;  // skill 2: the +5 attack after 2 s unhit
    void BindAnimationEvents(engine::Animator& anim) override;
};

class FSAtkState : public units::TroopAtkState {
public:
    FSAtkState();
};

class FSDeadState : public units::StandardDeadState {};

class FSColider : public units::TroopColider {
public:
    FSColider();
};

class FSActionAPI : public units::TroopActionAPI {
public:
    FSActionAPI();
    std::shared_ptr<FSBuff1> fsBuff1;  // the prototype: each shooter with skill 1 gets a copy once

    void FSBaseAtk(units::CharacterStateManager& FS);
    void FSBaseGetHurt(units::CharacterStateManager& FS, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { FSBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        FSBaseGetHurt(unit, hurtCount, atkerID);
    }
};

// Attack interval +1.5 s for good. Its OnRemove undoes the change but leaves the
// list alone.
class FSBuff1 : public units::BuffBase {
public:
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager& CSM, int skillLv) override;
};

// +5 attack until the shooter is hit.
class FSBuff2 : public units::BuffBase {
public:
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager& CSM, int skillLv) override;
};

}  // namespace roster
