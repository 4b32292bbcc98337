/*
 * Strikes every close enemy in one of two ways, depending on its remaining health. Init sets the
 * states, and CBBaseAtk chooses between quick double blows and a slower, heavier one that heals.
 * The unit can be restored to its starting numbers by ResetCbPrefab, and its death state does its
 * own announcing, with an extra event for the player's side.
 */
#include "roster/summons/CrazyBeliever.h"

#include <algorithm>

#include "units/AttributeManager.h"
#include "units/EffectPlayers.h"
#include "units/UnitEvents.h"
#include "units/UnitWorld.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- CrazyBeliever ----

CrazyBeliever::CrazyBeliever() {
    loop.removeBuffsAtDeath = false;
    // No skill of this unit depends on a cooldown, so all three timers stay off.
    loop.advanceSkill1 = loop.advanceSkill2 = loop.advanceSkill3 = false;
    loop.energyPerSecond = 0;
    loop.overload = false;
}

void CrazyBeliever::Awake() {
    CharacterStateManager::Awake();
    if (engine::GameObject* fx = gameObject().Find("IntoBattleFX")) intoBattleFX = fx->GetComponent<units::AtkFX>();
    // Must follow the base Awake, which may already have set atkFX. If both fields name the same
    // player, it is kept for the entrance only, so attacks do not replay it.
    if (atkFX == intoBattleFX) atkFX = nullptr;
}

void CrazyBeliever::Init() {
    InitNumbers(AtkAndDefType::light, AtkAndDefType::heavy);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<CBAtkState>();
    deadState = std::make_shared<CBDeadState>();
}

void CrazyBeliever::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                            CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::CBGetHurt);
}

void CrazyBeliever::IntoBattle(CharacterStateManager& /*CSM*/) {
    BaseIntoBattle();
    if (intoBattleFX) intoBattleFX->PlayFx();
}

// Needs attributeManager to be set. Health returns to full, buffs are dropped and the empty flag
// puts the unit on the player's side; states, position and target lists are left as they are.
void CrazyBeliever::ResetCbPrefab() {
    const units::AttributeManager& am = *attributeManager;
    maxHp = curHp = am.hp;
    curDef = am.def;
    atk = am.atk;
    atkIntreval = am.atkInterval;
    buffList.clear();
    flag = "";
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules CBRules() {
    units::TroopAtkState::Rules r{events::EventType::CBAtk};
    r.usesFar = false;
    r.aim = units::TroopAtkState::Aim::Close;
    r.setsAtkInteger = true;
    return r;
}
units::TroopColider::Rules CBColiderRules() {
    units::TroopColider::Rules r;
    r.ignoreUAVInSight = true;
    r.far = units::TroopColider::Side::None;
    r.farSwitches = false;
    return r;
}
}  // namespace

CBAtkState::CBAtkState() : TroopAtkState(CBRules()) {}

void CBDeadState::EnterState(CharacterStateManager& CSM) {
    // Outside a battle a death is neither announced nor taken off the living list.
    if (!units::InBattle()) return;
    if (CSM.flag.empty()) {
        units::BroadcastUnit(events::EventType::PlayerTroopDead, &CSM);
        units::LeaveLivingList(CSM, CSM.flag);
        // Sent after the unit has left the living list, so listeners no longer find it there. The
        // enemy branch sends no such event.
        units::BroadcastUnit(events::EventType::CBDead, &CSM);
    } else if (CSM.flag == "enemy") {
        units::BroadcastUnit(events::EventType::EnemyTroopDead, &CSM);
        units::LeaveLivingList(CSM, CSM.flag);
    }
}

CBColider::CBColider() : TroopColider(CBColiderRules()) {}

// ---- CBActionAPI ----

CBActionAPI::CBActionAPI() : TroopActionAPI(events::EventType::CBAtk, events::EventType::CBGetHurt) {}

void CBActionAPI::CBBaseAtk(CharacterStateManager& CB) {
    units::DropDestroyed(CB.atkList);
    if (CB.atkList.empty()) return;
    const units::UnitList victims = CB.atkList;
    // Exactly half counts as low: with maxHp 100, 51 gives the double blow and 50 the heavy one.
    if (CB.curHp > 0.5f * CB.maxHp) {
        // Frenzy: two blows at every close enemy.
        for (const units::UnitRef& victim : victims) {
            if (!victim) continue;
            Hit(CB, *victim, CB.atk);
            // The second blow reads atk when it lands, so a change within the 0.3 s counts.
            AfterWith(0.3f, CB, *victim,
                      [](CharacterStateManager& cb, CharacterStateManager& v) { Hit(cb, v, cb.atk); });
        }
        CB.PlayAnimation("atk1");
    } else {
        // Desperation: one heavy blow each, and life drunk from it.
        for (const units::UnitRef& victim : victims) {
            if (!victim) continue;
            // Each victim gets its own delayed blow and heal. With atk 20 the blow is 50 and the
            // heal 20, or 40 if the victim's defence type equals the attack type; several victims
            // add up, capped at maxHp. The attack is announced last, when curHp already includes
            // the heal.
            AfterWith(0.5f, CB, *victim, [](CharacterStateManager& cb, CharacterStateManager& v) {
                HitOnly(cb, v, 2.5f * cb.atk);
                const float heal = cb.atkType == v.defType ? 2 * cb.atk : cb.atk;
                cb.curHp = std::min(cb.maxHp, cb.curHp + heal);
                AnnounceAtk(cb, v);
            });
        }
        CB.PlayAnimation("atk2");
    }
    // Both branches share mode 1, although their animations differ.
    CB.atkMode = 1;
}

void CBActionAPI::CBBaseGetHurt(CharacterStateManager& CB, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(CB, hurtCount);
}

}  // namespace roster
