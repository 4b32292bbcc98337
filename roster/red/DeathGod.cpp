/*
 * Fights with a far reaping or a close double blow, and while walking raises a helper and jumps to
 * its target. DGMttState starts the jump by playing "teleMove", and that animation's event calls
 * GenerateAndMove to do the work, so the choice and its effect lie some frames apart. DGBaseAtk
 * prefers the reaping and falls back on the close blow, which also heals.
 */
#include "roster/red/DeathGod.h"

#include "engine/anim/Animator.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "roster/summons/FactionPieces.h"
#include "units/AttributeManager.h"
#include "units/UnitWorld.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- DeathGod ----

DeathGod::DeathGod() {
    loop.removeBuffsAtDeath = false;
    loop.energyPerSecond = 0;
    loop.overload = false;
}

void DeathGod::ConfigureType(engine::SettingsReader& s) { deathSup = s.String("deathSup", deathSup); }

void DeathGod::Init() {
    InitNumbers(AtkAndDefType::light, AtkAndDefType::energy);
    mttState = std::make_shared<DGMttState>();
    atkState = std::make_shared<DGAtkState>();
    deadState = std::make_shared<DGDeadState>();
    // Both skill 1 and skill 3 need 8, so they first become ready after 2 and 4 more on their
    // timers.
    skill1cd = 6;
    skill2cd = 5;
    skill3cd = 4;
}

void DeathGod::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                       CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::DGGetHurt);
}

void DeathGod::AfterTimers() {
    // Regeneration only stops at the maximum; it does not pull down health that the close attack
    // has raised above it.
    if (curHp < maxHp) curHp += 5 * engine::DeltaTime();
}

void DeathGod::GenerateAndMove() {
    // The event comes later than the decision to play the animation. If the unit has left the
    // walking state by then, nothing is raised or moved, though the cooldown is already spent.
    if (currentState != mttState) return;
    engine::GameObject* container = units::PlayerTroopsContainer();
    // Without a troops container the helper goes beside this unit, under the same parent.
    if (!container) container = unitRoot().parent();
    if (CharacterStateManager* sup = RaiseUnit(world(), deathSup, container, flag)) {
        sup->unitRoot().transform().SetPosition(transform().position());
        // The loop ends at the first failed draw. Index 0 passes with 3 chances in 4, index 1 with
        // 2 and index 2 with 1, while index 3 cannot pass; all three are learned in 3 cases of 32.
        auto* am = sup->unitRoot().GetComponent<units::AttributeManager>();
        // Each further skill with a fresh draw: skill i is learned while i < a draw from 0 to 3.
        for (int i = 0; am && i < 10 && i < engine::Rand().Range(0, 4); ++i) am->skillBits[static_cast<size_t>(i)] = 1;
        units::JoinLivingList(*sup, flag);
        // A full unit of its side: counted like every unit that enters battle, so that
        // its death is not taken off the count of another.
        sup->IntoBattle(*sup);
    }
    // Done after the raising, so the helper stands where the jump began. It lands one unit short:
    // from 0 toward 6 at 5. Without a target the unit stays, but the helper has still been raised.
    if (const CharacterStateManager* aim = target.get()) {
        const float tx = aim->x();
        engine::Vec2 p = transform().position();
        p.x = tx >= p.x ? tx - 1 : tx + 1;  // stays on the ground line
        transform().SetPosition(p);
    }
}

void DeathGod::BindAnimationEvents(engine::Animator& anim) {
    CharacterStateManager::BindAnimationEvents(anim);
    engine::Ref<DeathGod> self(this);
    anim.On("GenerateAndMove", [self] {
        if (self) self->GenerateAndMove();
    });
}

// ---- states, area ----

void DGMttState::OnUpdate(CharacterStateManager& CSM) {
    // Runs first because it may change the state or the lists that the test below reads.
    units::BaseMTTState::OnUpdate(CSM);
    // It walked this frame when it has a target and nothing in front of it.
    const bool walked = CSM.currentState == CSM.mttState && !CSM.targetList.empty() && CSM.frontCSMList.empty();
    if (walked && CSM.attributeManager->skillBits[3] != 0 && CSM.skill3cd >= 8) {
        CSM.PlayAnimation("teleMove");
        // Reset as the animation starts, not when its event fires, so the next frames do not start
        // it again.
        CSM.skill3cd = 0;
    }
}

namespace {
units::TroopAtkState::Rules DGRules() {
    units::TroopAtkState::Rules r{events::EventType::DGAtk};
    r.usesFar = false;
    r.aim = units::TroopAtkState::Aim::Close;
    r.setsAtkInteger = true;
    r.startTime = 2.5f;
    return r;
}
}  // namespace

DGAtkState::DGAtkState() : TroopAtkState(DGRules()) {}

DGColider::DGColider() : TroopColider(units::TroopColider::Rules{}) {}

// ---- DGActionAPI ----

DGActionAPI::DGActionAPI() : TroopActionAPI(events::EventType::DGAtk, events::EventType::DGGetHurt) {}

void DGActionAPI::DGBaseAtk(CharacterStateManager& DG) {
    units::DropDestroyed(DG.atkList);
    units::DropDestroyed(DG.farAtkList);
    // Skill 1: the reaping, +5 cost for every unit it strikes (on either side's behalf).
    if (DG.attributeManager->skillBits[1] != 0 && !DG.farAtkList.empty() && DG.skill1cd >= 8) {
        // A copy, since these hits land at once and may change the list under the loop.
        const units::UnitList victims = DG.farAtkList;
        for (const units::UnitRef& victim : victims) {
            if (!victim) continue;
            // With atk 20 each victim is dealt 40, and three victims bring 15 cost.
            Hit(DG, *victim, 2 * DG.atk);
            units::AddBattleCost(5);
        }
        DG.atkMode = 1;
        DG.skill1cd = 0;
        DG.PlayAnimation("atk1");
        return;
    }
    if (DG.atkList.empty()) return;
    const units::UnitList victims = DG.atkList;
    for (const units::UnitRef& victim : victims) {
        if (!victim || victim->flag == DG.flag) continue;
        // One full attack in two halves: with atk 20, 10 now and 10 after 0.5 s. The second half
        // reads the attack when it lands, so a buff gained or lost in between counts.
        Hit(DG, *victim, 0.5f * DG.atk);
        AfterWith(0.5f, DG, *victim,
                  [](CharacterStateManager& dg, CharacterStateManager& v) { Hit(dg, v, 0.5f * dg.atk); });
    }
    // Added once per attack, however many were struck.
    DG.curHp += DG.atk;  // no cap
    DG.atkMode = 2;
    DG.PlayAnimation("atk2");
}

void DGActionAPI::DGBaseGetHurt(CharacterStateManager& DG, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(DG, hurtCount);
}

}  // namespace roster
