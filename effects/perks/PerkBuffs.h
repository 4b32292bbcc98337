#pragma once
// The buffs that perks give. The shared ones (Buff005001002, Buff005100004) exist
// once per battle and sit on the player's tower; the others are one object per unit.
#include "units/BuffBase.h"

namespace effects {

// +5 attack each time the unit's energy climbs to 20 (again).
class Buff005001001 : public units::BuffBase {
public:
    bool changed = false;
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager&, int) override {}

private:
    void Charge(units::CharacterStateManager& CSM);
};

// The tower regains shield at 20 per second while below 1000.
class Buff005001002 : public units::BuffBase {
public:
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager&, int) override {}
};

// A blue unit gains +10 attack each time its energy climbs back to 10.
class Buff005001003 : public units::BuffBase {
public:
    float baseAtk = 0;
    bool canAddAtk = false;
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager&, int) override {}

private:
    void Turn(units::CharacterStateManager& CSM, bool charge);  // charge or rearm, if blue
};

// +10 attack, once.
class Buff005004001 : public units::BuffBase {
public:
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager&, int) override {}
    void OnRemove(units::CharacterStateManager&, int) override {}
};

// Attack x 5, hit points x 0.2, drawn half transparent; never listed.
class Buff005004002 : public units::BuffBase {
public:
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager&, int) override {}
    void OnRemove(units::CharacterStateManager&, int) override {}
};

// The tower regains 5 hit points per second while below its maximum.
class Buff005100004 : public units::BuffBase {
public:
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager&, int) override {}
};

// Each time a blue unit's energy climbs to 20 (again), the player's tower gains 15 shield.
class Buff005101001 : public units::BuffBase {
public:
    bool changed = false;
    void OnAdd(units::CharacterStateManager& CSM, int skillLv) override;
    void OnUpdate(units::CharacterStateManager& CSM, int skillLv) override;
    void OnRemove(units::CharacterStateManager&, int) override {}

private:
    void Charge(units::CharacterStateManager& CSM);
};

}  // namespace effects
