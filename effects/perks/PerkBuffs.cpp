/*
 * Applies the perk buffs to units and ticks them, writing straight into attack, shield,
 * energy-driven bonuses and hit points. OnAdd turns away a unit that already holds the buff,
 * stores the level and, for all but Buff005004002, lists the buff on the unit. The energy buffs
 * work as latches: a flag is armed while energy is below a threshold and spent when it is reached,
 * so one climb pays once. What a buff has added stays, since nothing here takes it back.
 */
#include "effects/perks/PerkBuffs.h"

#include <algorithm>

#include "effects/RogueEffectManager.h"
#include "engine/core/World.h"
#include "engine/render/Renderers.h"
#include "units/CharacterStateManager.h"
#include "units/UnitWorld.h"

namespace effects {

using units::CharacterStateManager;

namespace {

// Without a manager the act simply goes uncounted, and the buff still works.
void CountActed(const char* id) {
    if (RogueEffectManager* m = RogueEffectManager::Instance.get()) m->CountActed(id);
}

}  // namespace

void Buff005001001::OnAdd(CharacterStateManager& CSM, int skillLv) {
    if (HeldBy(CSM)) return;
    buffLv = skillLv;
    AppendSelf(CSM);
    // The buff starts armed, so a unit that already has 20 energy is paid on its first tick.
    changed = true;
}

// (The buffs of the energy perks tick on most units every frame and nearly never act:
// their acts are calls of their own, so the plain tick stays a few tests.)
void Buff005001001::OnUpdate(CharacterStateManager& CSM, int) {
    // With energy running 25, 30, 19, 20 the attack rises on the first and the last tick: 30 finds
    // the latch spent and 19 arms it again.
    if (CSM.energy < 20)
        changed = true;
    else if (CSM.energy >= 20 && changed)
        Charge(CSM);
}

void Buff005001001::Charge(CharacterStateManager& CSM) {
    CSM.atk += 5;
    // Without this the bonus would be added again each frame while energy stays at 20 or more.
    changed = false;
    CSM.allEffectID.push_back("005001001");
    CountActed("005001001");
}

void Buff005001002::OnAdd(CharacterStateManager& CSM, int skillLv) {
    if (HeldBy(CSM)) return;
    buffLv = skillLv;
    AppendSelf(CSM);
}

void Buff005001002::OnUpdate(CharacterStateManager& CSM, int) {
    // A frame of 0.05 s adds 1 shield. The limit is tested before adding, so shield above 1000
    // from other sources is left alone, not cut back.
    if (CSM.curDef < 1000) CSM.curDef += 20 * engine::DeltaTime();
}

void Buff005001003::OnAdd(CharacterStateManager& CSM, int skillLv) {
    if (HeldBy(CSM)) return;
    buffLv = skillLv;
    AppendSelf(CSM);
    // Unlike Buff005001001 this one starts unarmed: canAddAtk is false, so energy must first be
    // seen below 10 before a climb to 10 pays.
    baseAtk = CSM.atk;
}

void Buff005001003::OnUpdate(CharacterStateManager& CSM, int) {
    // Most frames neither charge nor rearm it: the colour list is looked through only
    // when one would.
    const bool charge = canAddAtk && CSM.energy >= 10;
    // The two conditions need opposite values of canAddAtk, so at most one holds, and passing
    // charge alone tells Turn which it is.
    const bool rearm = !canAddAtk && CSM.energy < 10;
    if (charge || rearm) Turn(CSM, charge);
}

void Buff005001003::Turn(CharacterStateManager& CSM, bool charge) {
    // For a unit that is not blue the flag stays as it was, so neither bonus nor rearming takes
    // place.
    if (!CSM.HasColour("blue")) return;
    if (charge) {
        canAddAtk = false;
        CSM.atk += 10;
        CountActed("005001003");
    } else {
        canAddAtk = true;
    }
}

void Buff005004001::OnAdd(CharacterStateManager& CSM, int skillLv) {
    if (HeldBy(CSM)) return;
    buffLv = skillLv;
    AppendSelf(CSM);
    CSM.atk += 10;
}

void Buff005004002::OnAdd(CharacterStateManager& CSM, int skillLv) {
    if (HeldBy(CSM)) return;
    buffLv = skillLv;
    // Maximum and current hit points shrink by the same factor, which keeps the share of health:
    // 80 of 100 becomes 16 of 20, while an attack of 10 becomes 50.
    CSM.atk *= 5;
    CSM.maxHp *= 0.2f;
    CSM.curHp *= 0.2f;
    if (engine::SpriteRenderer* sprite = CSM.sprite()) sprite->color = {1, 1, 1, 0.5f};
}

void Buff005100004::OnAdd(CharacterStateManager& CSM, int skillLv) {
    if (HeldBy(CSM)) return;
    buffLv = skillLv;
    AppendSelf(CSM);
}

void Buff005100004::OnUpdate(CharacterStateManager& CSM, int) {
    // The amount follows the frame time, so a frame of 0.02 s heals 0.1.
    if (CSM.maxHp > CSM.curHp) CSM.curHp += 5 * engine::DeltaTime();
}

void Buff005101001::OnAdd(CharacterStateManager& CSM, int skillLv) {
    if (HeldBy(CSM)) return;
    buffLv = skillLv;
    AppendSelf(CSM);
    changed = true;
}

void Buff005101001::OnUpdate(CharacterStateManager& CSM, int) {
    if (CSM.energy < 20)
        changed = true;
    else if (CSM.energy >= 20 && changed)
        Charge(CSM);
}

void Buff005101001::Charge(CharacterStateManager& CSM) {
    // The shield goes to the tower, the floating name to the unit that charged. The charge is
    // spent even if there is no tower.
    if (CharacterStateManager* tower = units::PlayerTower()) tower->curDef += 15;
    CSM.allEffectID.push_back("005101001");
    changed = false;
    CountActed("005101001");
}

}  // namespace effects
