/*
 * Runs a troop with two delayed close attacks, a self-shield and a far shot, tried in that order.
 * Cooldowns and enemy lists live on the unit; STBaseAtk starts the animation at once, while the
 * damage comes later from delayed callbacks. The shield is a prototype in the action handler: each
 * unit gets its own copy with its own timer, which adds curDef frame by frame.
 */
#include "roster/black/StormTeam.h"

#include "engine/core/World.h"
#include "units/AttributeManager.h"
#include "units/EffectPlayers.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- StormTeam ----

StormTeam::StormTeam() {
    loop.removeBuffsAtDeath = false;
    loop.advanceSkill3 = false;  // skill 3 fires at most once in a life
    loop.energyPerSecond = 0;
    loop.overload = false;
}

void StormTeam::Init() {
    InitNumbers(AtkAndDefType::heavy, AtkAndDefType::light);
    lifecount = 1;
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<STAtkState>();
    deadState = std::make_shared<STDeadState>();
    // The shield has to wait until this reaches 5, while the 3 and 1 below meet their thresholds
    // at once.
    skill1cd = 0;
    skill2cd = 3;
    skill3cd = 1;
}

void StormTeam::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                        CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::STGetHurt);
}

// ---- STAtkState, STColider ----

namespace {
units::TroopAtkState::Rules STRules() {
    units::TroopAtkState::Rules r{events::EventType::STAtk};
    r.aim = units::TroopAtkState::Aim::Far;
    r.firesWithoutAim = true;
    return r;
}
}  // namespace

STAtkState::STAtkState() : TroopAtkState(STRules()) {}

// Close enemies aren't counted: with only those in reach the unit still walks.
bool STAtkState::WalkingCondition(const CharacterStateManager& CSM) const { return CSM.farAtkList.empty(); }

STColider::STColider() : TroopColider(units::TroopColider::Rules{}) {}

// ---- STActionAPI ----

STActionAPI::STActionAPI()
    : TroopActionAPI(events::EventType::STAtk, events::EventType::STGetHurt),
      stDefBuff(std::make_shared<STDefBuff>()) {}

void STActionAPI::CloseBlows(CharacterStateManager& ST, float factor) {
    const units::UnitList victims = ST.atkList;
    for (const units::UnitRef& victim : victims) {
        // Units with the same flag as the attacker are left out, as are those already gone.
        if (!victim || victim->attributeManager->flag == ST.attributeManager->flag) continue;
        // Each victim gets its own delayed blow, worked out from the attack value at that moment:
        // factor 3 at 20 gives 60.
        AfterWith(1.0f, ST, *victim, [factor](CharacterStateManager& st, CharacterStateManager& target) {
            Hit(st, target, factor * st.atk);
        });
    }
}

void STActionAPI::STBaseAtk(CharacterStateManager& ST) {
    units::DropDestroyed(ST.atkList);
    units::DropDestroyed(ST.farAtkList);
    const auto& skills = ST.attributeManager->skillBits;
    if (skills[3] != 0 && !ST.atkList.empty() && ST.skill3cd >= 1) {
        ST.skill3cd = 0;
        CloseBlows(ST, 3);
        ST.atkMode = 3;
        ST.PlayAnimation("atk3");
        return;
    }
    if (skills[2] != 0 && !ST.atkList.empty() && ST.skill2cd >= 3) {
        ST.skill2cd = 0;
        CloseBlows(ST, 2);
        ST.atkMode = 2;
        ST.PlayAnimation("atk2");
        return;
    }
    // Neither enemy list is looked at, so the shield can come with no enemy near.
    if (skills[1] != 0 && ST.skill1cd >= 5) {
        ST.skill1cd = 0;
        stDefBuff->OnAdd(ST, 1);
        ST.atkMode = 1;
        ST.PlayAnimation("atk1");
        return;
    }
    if (ST.farAtkList.empty()) return;
    ST.atkMode = 4;
    ST.PlayAnimation("atk4");
    // The target is chosen after the delay, as the list may have changed; with nobody left there
    // is no hit and no effect, though the animation has already started.
    After(0.5f, ST, [](CharacterStateManager& st) {
        units::DropDestroyed(st.farAtkList);
        CharacterStateManager* victim = units::First(st.farAtkList);
        if (!victim) return;
        Hit(st, *victim, st.atk);
        if (st.atkFX) {
            st.atkFX->transform().SetPosition(victim->transform().position());
            st.atkFX->PlayFx();
        }
    });
}

void STActionAPI::STBaseGetHurt(CharacterStateManager& ST, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(ST, hurtCount);
}

// ---- STDefBuff ----

void STDefBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    if (HeldBy(CSM)) return;
    AddCopyTo<STDefBuff>(CSM)->lastTime = 1;
}

void STDefBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    // Tested before the timer is lowered, so removal comes one call after it drops below 0. With
    // steps of 0.25 s it runs 0.75, 0.5, 0.25, 0, -0.25, adding 37.5 five times, and the sixth
    // call removes the buff.
    if (lastTime < 0) {
        OnRemove(CSM, 1);
        return;
    }
    const float dt = engine::DeltaTime();
    lastTime -= dt;
    CSM.curDef += 150 * dt;
}

void STDefBuff::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) { RemoveFrom(CSM); }

}  // namespace roster
