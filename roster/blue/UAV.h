#pragma once
// UAV (troop "001001005"): a blue drone. While it attacks its hit box is raised out
// of reach of what stands on the ground; it breaks a shield (skill 1), drops a
// shield on a friend (skill 2) and slows the enemies it hits (skill 3). Its close
// list holds friends and foes.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "units/BaseColider.h"
#include "units/Buffs.h"
#include "units/TroopPattern.h"

namespace roster {

// Template setting beside the base ones: "raisedHitBox" [x, y], the hit box offset
// while raised (body pixels).
class UAV : public units::CharacterStateManager {
public:
    UAV();
    void Init() override;
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;

    // Animation events of "atk": the hit box goes up, and back down.
    void AtkUp();
    void AtkDown();

    engine::Vec2 raisedHitBox{0, 157};

protected:
    void BindAnimationEvents(engine::Animator& anim) override;
    void ConfigureType(engine::SettingsReader& settings) override;
};

class UAVAtkState : public units::TroopAtkState {
public:
    UAVAtkState();
};

class UAVDeadState : public units::StandardDeadState {};

// Close area: friends and foes, but never another UAV, nor its own side's tower.
// Drones neither fight each other nor bar each other's way: a UAV neither walks
// toward another UAV nor stops behind one (else two drones would face each other for
// good, or chase each other round).
class UAVColider : public units::BaseColider {
public:
    void CharacterColliderEnter(engine::TriggerArea& other) override;
    void CloseAtkColliderEnter(engine::TriggerArea& other) override;
    bool ListedCallForAttack() const override;
    void CloseAtkColliderExit(engine::TriggerArea& other) override;
    void FrontCheckColiderEnter(engine::TriggerArea& other) override;
};

class UAVActionAPI : public units::TroopActionAPI {
public:
    UAVActionAPI();
    std::shared_ptr<units::UAVSlowBuff> uavSlowBuff;  // the prototype each slowed enemy gets a copy of

    void UAVBaseAtk(units::CharacterStateManager& UAV);
    void UAVBaseGetHurt(units::CharacterStateManager& UAV, float hurtCount, const std::string& atkerID);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { UAVBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        UAVBaseGetHurt(unit, hurtCount, atkerID);
    }
};

}  // namespace roster
