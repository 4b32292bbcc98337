#pragma once
// The two portal towers at the ends of the lane: units that never walk, shoot the
// first enemy in their far area, take capped shield-first damage and end the
// battle when they fall. The player's tower also takes up to three skills from the
// colours of the roster and owns three one-shot clearing charges.
#include <cstdint>
#include <memory>
#include <string>

#include "units/BaseColider.h"
#include "units/BuffBase.h"
#include "units/TroopPattern.h"

namespace engine {
class SpriteRenderer;
}

namespace roster {

class PTDefBuff;

// Template settings beside the base ones: "blueShieldFX", "clearEnemyFX" (template
// paths). Its body's children "BloodRing", "Bullet75", "Bullet50", "Bullet25" are
// the blood ring and the marks of the clearing charges.
class PortalTower : public units::CharacterStateManager {
public:
    PortalTower();

    engine::GameObject* BloodRing = nullptr;
    bool teleport = false;
    std::shared_ptr<PTDefBuff> defbuff;
    std::string blueShieldFX = "Prefab/Effect/BlueShieldFX";
    std::string clearEnemyFX = "Prefab/Effect/ClearEnemyFX";
    engine::GameObject* bullet75 = nullptr;
    engine::GameObject* bullet50 = nullptr;
    engine::GameObject* bullet25 = nullptr;
    bool playerPTHpLowerThan75 = false;
    bool playerPTHpLowerThan50 = false;
    bool playerPTHpLowerThan25 = false;

    void Init() override;
    // The hit, times 1.5 when its type matches the tower's defence, capped at 50.
    void GetHurt(float hurtCount, const std::string& atkerID, units::AtkAndDefType atkerType,
                 units::CharacterStateManager* atker) override;
    void JudgePlayerTroop();
    void JudgeIfClearEnemy();
    void ClearEnemys();
    void DelayDeath(units::CharacterStateManager& target);

    bool IsEnemyTower() const;

    void Awake() override;

protected:
    void ConfigureType(engine::SettingsReader& settings) override;
    void BeforeTips() override { JudgeIfClearEnemy(); }
};

// Idle: the tower waits for an enemy in its far area.
class PTMTTState : public units::BaseState {
public:
    void EnterState(units::CharacterStateManager&) override {}
    void OnUpdate(units::CharacterStateManager&) override {}
};

// Raises PTAtk every time the timer runs out, with or without a target.
class PTAtkState : public units::BaseState {
public:
    void EnterState(units::CharacterStateManager&) override {}
    void OnUpdate(units::CharacterStateManager& CSM) override;
    float atkPassedTime = 0;
};

// Announces the fall of its side's tower.
class PTDeadState : public units::BaseState {
public:
    void EnterState(units::CharacterStateManager& CSM) override;
    void OnUpdate(units::CharacterStateManager&) override {}
};

// The far area of the towers: enemies in, enemies out; an enemy wakes an idle tower.
class PortalColider : public units::BaseColider {
public:
    void FarAtkColliderEnter(engine::TriggerArea& other) override;
    void FarAtkColliderExit(engine::TriggerArea& other) override;
};

class EnemyPTColider : public PortalColider {};

// The towers' shots and damage: one per battle scene.
class PTActionAPI : public units::TroopActionAPI {
public:
    PTActionAPI();
    void PTBaseAtk(units::CharacterStateManager& tower);
    void PTBaseGetHurt(units::CharacterStateManager& tower, float hurtCount, const std::string& flag);

protected:
    void BaseAtk(units::CharacterStateManager& unit) override { PTBaseAtk(unit); }
    void BaseGetHurt(units::CharacterStateManager& unit, float hurtCount, const std::string& atkerID) override {
        PTBaseGetHurt(unit, hurtCount, atkerID);
    }
};

// The tower's own shield after a clearing strike: +2000, drained at 100 per second,
// for 20 s; a second strike meanwhile adds nothing. The enemy generator gives the
// enemy tower the same buff.
class PTDefBuff : public units::BuffBase {
public:
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager& CSM, int skillLv) override;

private:
    float lastTime = 0;
};

// A translucent shield drawn over a unit while it has more than 5 shield points, for
// 10 s; over the player's tower it stays for good and only turns invisible while the
// shield is down.
class BlueShieldFX : public engine::Component {
public:
    units::UnitRef CSM;
    float lastTime = 10;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool permanent_ = false;
    bool overUAV_ = false;  // drawn higher, over the flying body
    engine::SpriteRenderer* sprite_ = nullptr;
    // The body it was last placed over, with the body's and its own pose counts then:
    // while both keep them, the body has not moved and the place is still right.
    const engine::Transform* placedOver_ = nullptr;
    uint32_t bodyPoseChanges_ = 0, ownPoseChanges_ = 0;
};

}  // namespace roster
