/*
 * Temporary and lasting changes to a unit's numbers. OnAdd runs on a prototype, which puts a copy
 * with its own timer on the unit; RogueEnemyBuff alone lists itself. The unit's frame loop then
 * ticks each listed buff through OnUpdate, which ends a timed one by way of OnRemove. That loop
 * may also call OnRemove directly when the unit dies.
 */
#include "units/Buffs.h"

#include "engine/core/World.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"

namespace units {

// ---- AMSlowBuff ----

void AMSlowBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    if (auto held = HeldCopy<AMSlowBuff>(CSM)) {
        held->lastTime = 3;
        return;
    }
    auto copy = AddCopyTo<AMSlowBuff>(CSM);
    copy->lastTime = 3;
    copy->applied_ = true;
    CSM.attributeManager->speed -= 0.5f;
    CSM.atkIntreval += 1;
}

void AMSlowBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    // Tested before subtracting: with frames of 1 s, four calls take 3 down to -1 and the fifth
    // ends the slow.
    if (lastTime >= 0) {
        lastTime -= engine::DeltaTime();
        return;
    }
    RemoveFrom(CSM);
    OnRemove(CSM, 1);
}

void AMSlowBuff::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) {
    // Death calls this without unlisting the buff, which goes on ticking and gets here again on
    // expiry; the flag keeps the 0.5 from being returned twice.
    if (!applied_) return;
    applied_ = false;
    CSM.attributeManager->speed += 0.5f;
    CSM.atkIntreval -= 1;
}

// ---- CASlowBuff ----

void CASlowBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    // A repeat hit while the slow is held neither stacks nor restarts the 3 s.
    if (HeldBy(CSM)) return;
    AddCopyTo<CASlowBuff>(CSM)->lastTime = 3;
    CSM.atkIntreval += 1;
}

void CASlowBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    if (lastTime >= 0)
        lastTime -= engine::DeltaTime();
    else
        OnRemove(CSM, 1);
}

void CASlowBuff::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) {
    CSM.atkIntreval -= 1;
    RemoveFrom(CSM);
}

// ---- CTAtkBuff ----

void CTAtkBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    if (HeldBy(CSM)) return;
    AddCopyTo<CTAtkBuff>(CSM)->lastTime = 5;
    CSM.atk += 5;
}

void CTAtkBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    if (lastTime >= 0)
        lastTime -= engine::DeltaTime();
    else
        OnRemove(CSM, 1);
}

void CTAtkBuff::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) {
    CSM.atk -= 5;
    RemoveFrom(CSM);
}

// ---- UAVSlowBuff ----

void UAVSlowBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    if (HeldBy(CSM)) return;
    auto copy = AddCopyTo<UAVSlowBuff>(CSM);
    copy->lastTime = 5;
    // Must be read before speed is overwritten below. A speed of 2 stores -1.5, and subtracting
    // that at the end gives 1.5 back.
    copy->speedChange = 0.5f - CSM.attributeManager->speed;
    CSM.atkIntreval += 3;
    CSM.attributeManager->speed = 0.5f;
}

void UAVSlowBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    lastTime -= engine::DeltaTime();
    if (lastTime <= 0) OnRemove(CSM, 1);
}

void UAVSlowBuff::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) {
    CSM.atkIntreval -= 3;
    CSM.attributeManager->speed -= speedChange;
    speedChange = 0;
    RemoveFrom(CSM);
}

// ---- BlueEffectBuff ----

void BlueEffectBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    if (HeldBy(CSM)) return;
    AddCopyTo<BlueEffectBuff>(CSM)->lastTime = 20;
    CSM.curDef += 200;
    // Set, not added: 20 is the level at which the frame loop announces TroopOverLoad.
    CSM.energy = 20;
}

void BlueEffectBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    const float dt = engine::DeltaTime();
    lastTime -= dt;
    if (CSM.curDef > 0) CSM.curDef -= 10 * dt;
    if (lastTime <= 0 || CSM.curDef <= 0) OnRemove(CSM, 1);
}

void BlueEffectBuff::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) { RemoveFrom(CSM); }

// ---- RogueEnemyBuff ----

void RogueEnemyBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    if (!HeldBy(CSM)) AppendSelf(CSM);
}

void RogueEnemyBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    // The flag lives in the object, so an object shared by two enemies would scale only the first.
    if (ifAdded) return;
    // Level 3 gives 45.
    const float extra = static_cast<float>(gameLv) * 15.0f;
    CSM.atk += extra;
    CSM.maxHp += extra;
    CSM.curHp += extra;
    ifAdded = true;
}

void RogueEnemyBuff::OnRemove(CharacterStateManager& /*CSM*/, int /*skillLv*/) {}

}  // namespace units
