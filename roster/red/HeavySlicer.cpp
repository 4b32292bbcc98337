/*
 * Slashes everything in close range and plants spikes on a timer. Init sets the states and a head
 * start on the spike cooldown; the per-frame loop then reaches AfterTimers, which plants a spike
 * once skill1cd is full. HSBaseAtk only schedules its damage, so blows land after the swing has
 * begun and use the attack value of that later moment.
 */
#include "roster/red/HeavySlicer.h"

#include <algorithm>

#include "engine/core/Settings.h"
#include "roster/summons/Spike.h"
#include "units/AttributeManager.h"
#include "units/UnitWorld.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- HeavySlicer ----

HeavySlicer::HeavySlicer() {
    loop.removeBuffsAtDeath = false;
    // Skill 2 acts once in IntoBattle and skill 3 inside HSBaseAtk, so neither needs a running
    // timer. Skill 1 does, because AfterTimers waits on skill1cd.
    loop.advanceSkill2 = false;
    loop.advanceSkill3 = false;
    loop.energyPerSecond = 0;
    loop.overload = false;
}

void HeavySlicer::ConfigureType(engine::SettingsReader& s) { spike = s.String("spike", spike); }

void HeavySlicer::Init() {
    InitNumbers(AtkAndDefType::heavy, AtkAndDefType::heavy);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<HSAtkState>();
    deadState = std::make_shared<HSDeadState>();
    // AfterTimers fires at 5, so the first spike is ready after 2 s and later ones after 5 s.
    skill1cd = 3;
}

void HeavySlicer::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                          CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::HSGetHurt);
}

// The mending is all or nothing: a tower at 650 goes to 750, one at 651 gets nothing. A unit
// flagged "enemy" skips it.
void HeavySlicer::IntoBattle(CharacterStateManager& /*CSM*/) {
    BaseIntoBattle();
    // Skill 2: mends the player's tower by 100, up to 750.
    if (attributeManager->skillBits[2] != 0 && flag != "enemy")
        if (CharacterStateManager* tower = units::PlayerTower(); tower && tower->curHp + 100 <= 750)
            tower->curHp += 100;
}

void HeavySlicer::AfterTimers() {
    // Only on the field, however it came there (a mercenary never gets intoBattle):
    // a troop still held off the field or dragged into place plants nothing.
    if (InPlay() && skill1cd >= 5 && attributeManager->skillBits[1] > 0) {
        GenerateSpike();
        // Reset even if GenerateSpike planted nothing, so a failed attempt also waits the full 5 s
        // before the next.
        skill1cd = 0;
    }
}

void HeavySlicer::GenerateSpike() {
    CharacterStateManager* planted = PlantSpike(*this, spike);
    if (!planted) return;
    // Only a rotation of exactly 0 counts as facing right. At x = 4 the spike stands at 5 then,
    // otherwise at 3; its height is fixed, whatever the unit's own.
    const bool facesRight = transform().rotationY() == 0.0f;
    planted->transform().SetPosition({x() + (facesRight ? 1.0f : -1.0f), -1.15f});
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules HSRules() {
    units::TroopAtkState::Rules r{events::EventType::HSAtk};
    r.usesFar = false;
    r.aim = units::TroopAtkState::Aim::Close;
    r.setsAtkInteger = true;
    r.startTime = 1.5f;
    return r;
}
units::TroopColider::Rules HSColiderRules() {
    units::TroopColider::Rules r;
    r.ignoreUAVInSight = true;
    // No far list is gathered, which matches usesFar = false in the attack rules.
    r.far = units::TroopColider::Side::None;
    r.farSwitches = false;
    return r;
}
}  // namespace

HSAtkState::HSAtkState() : TroopAtkState(HSRules()) {}

HSColider::HSColider() : TroopColider(HSColiderRules()) {}

// ---- HSActionAPI ----

HSActionAPI::HSActionAPI() : TroopActionAPI(events::EventType::HSAtk, events::EventType::HSGetHurt) {}

void HSActionAPI::HSBaseAtk(CharacterStateManager& HS) {
    units::DropDestroyed(HS.atkList);
    if (HS.atkList.empty()) return;
    // The healing is applied during the swing, once per victim and before any slash lands. With
    // atk 40 and three victims it restores 120, capped at maxHp.
    const bool lifesteal = HS.attributeManager->skillBits[3] != 0;
    // The loop walks a copy, so changes to atkList cannot disturb it.
    const units::UnitList victims = HS.atkList;
    for (const units::UnitRef& victim : victims) {
        if (!victim) continue;
        // Two slashes: 0.4 s, then 0.3 s later; none once its close range is empty.
        AfterWith(0.4f, HS, *victim, [this](CharacterStateManager& hs, CharacterStateManager& v) {
            // The list is cleaned again because 0.4 s have passed. The second slash is scheduled
            // from inside the first, so an empty list here cancels both; with atk 40 a victim
            // otherwise takes blows of 20 at 0.4 s and at 0.7 s.
            units::DropDestroyed(hs.atkList);
            if (hs.atkList.empty()) return;
            Hit(hs, v, 0.5f * hs.atk);
            AfterWith(0.3f, hs, v,
                      [](CharacterStateManager& hs2, CharacterStateManager& v2) { Hit(hs2, v2, 0.5f * hs2.atk); });
        });
        // Skill 3: heals by its attack for every unit it slashes.
        if (lifesteal) HS.curHp = std::min(HS.maxHp, HS.curHp + HS.atk);
    }
    HS.atkMode = 1;
    HS.PlayAnimation("atk");
}

void HSActionAPI::HSBaseGetHurt(CharacterStateManager& HS, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(HS, hurtCount);
}

}  // namespace roster
