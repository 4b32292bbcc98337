#pragma once
// Buffs that are not one black troop type's own: the blue types' slows and attack
// buff (their action handlers hold the prototypes and give each unit a copy), the
// blue ground effect's shield, and the enemy scaling buff of run levels.
//
// Every buff takes back exactly what it changed, so buffs that overlap on one unit
// may begin and end in any order.
//
// Expiry tests differ and are part of the behaviour:
//   UAVSlowBuff ends on the frame its time reaches 0 or below;
//   AMSlowBuff, CASlowBuff and CTAtkBuff on the first frame that finds it below 0.
#include "units/BuffBase.h"

namespace units {

// Speed -0.5 and attack interval +1 for 3 s; a second hit only refreshes the 3 s.
class AMSlowBuff : public BuffBase {
public:
    float lastTime = 0;
    void OnAdd(CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(CharacterStateManager& CSM, int skillLv) override;
    // Undoes the slow (once, however often it is called); OnUpdate takes it out of the list.
    void OnRemove(CharacterStateManager& CSM, int skillLv) override;

private:
    bool applied_ = false;
};

// Attack interval +1 for 3 s.
class CASlowBuff : public BuffBase {
public:
    float lastTime = 0;
    void OnAdd(CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(CharacterStateManager& CSM, int skillLv) override;
};

// Attack +5 for 5 s.
class CTAtkBuff : public BuffBase {
public:
    float lastTime = 0;
    void OnAdd(CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(CharacterStateManager& CSM, int skillLv) override;
};

// Attack interval +3 and speed 0.5 for 5 s. When it ends it takes back what it
// changed, not the numbers the unit had when it began: other slows and buffs that
// came or went meanwhile keep their own share.
class UAVSlowBuff : public BuffBase {
public:
    float lastTime = 5;
    float speedChange = 0;  // what the slow added to the speed (0.5 minus the speed it found)
    void OnAdd(CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(CharacterStateManager& CSM, int skillLv) override;
};

// The blue ground effect: +200 shield draining at 10 per second and full energy,
// for 20 s or until the shield is gone (what is left of it stays).
class BlueEffectBuff : public BuffBase {
public:
    float lastTime = 0;
    void OnAdd(CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(CharacterStateManager& CSM, int skillLv) override;
};

// Run levels: an enemy gets gameLv x 15 more attack, maximum and current hp on its
// first frame with the buff. One object per enemy.
class RogueEnemyBuff : public BuffBase {
public:
    int gameLv = 0;
    bool ifAdded = false;
    void OnAdd(CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(CharacterStateManager& CSM, int skillLv) override;
};

}  // namespace units
