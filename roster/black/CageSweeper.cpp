/*
 * Runs a close fighter that hits each enemy in atkList and hits again half a second later. The
 * unit holds the numbers, cooldowns and states, small rule structs set up its attack state and
 * colider, and CSActionAPI deals the blows and reacts to hits. Two shield buffs add curDef once
 * and then drain it frame by frame: the unit's own CSBuff goes on the player's tower, while
 * CSDefBuff is a prototype copied onto the unit that was hit.
 */
#include "roster/black/CageSweeper.h"

#include "engine/core/World.h"
#include "units/AttributeManager.h"
#include "units/UnitWorld.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- CageSweeper (base per-frame loop) ----

CageSweeper::CageSweeper() : csBuff(std::make_shared<CSBuff>()) {}

void CageSweeper::Init() {
    InitNumbers(AtkAndDefType::light, AtkAndDefType::heavy);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<CSAtkState>();
    deadState = std::make_shared<CSDeadState>();
    // Starts above the 3 that CSBaseGetHurt asks for, so the first hit can already raise the
    // shield.
    skill3cd = 5;
}

void CageSweeper::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                          CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::CSGetHurt);
}

void CageSweeper::IntoBattle(CharacterStateManager& /*CSM*/) {
    BaseIntoBattle();
    // Enemy CageSweepers give the tower nothing, and a missing tower is skipped.
    if (attributeManager->skillBits[1] > 0 && flag != "enemy")
        if (CharacterStateManager* tower = units::PlayerTower()) csBuff->OnAdd(*tower, 1);
}

// ---- CSAtkState ----

namespace {
units::TroopAtkState::Rules CSRules() {
    units::TroopAtkState::Rules r{events::EventType::CSAtk};
    r.usesFar = false;
    r.aim = units::TroopAtkState::Aim::Close;
    r.setsAtkInteger = true;
    return r;
}
units::TroopColider::Rules CSColiderRules() {
    units::TroopColider::Rules r;
    r.ignoreUAVInSight = true;
    r.far = units::TroopColider::Side::None;
    return r;
}
}  // namespace

CSAtkState::CSAtkState() : TroopAtkState(CSRules()) {}

CSColider::CSColider() : TroopColider(CSColiderRules()) {}

// ---- CSActionAPI ----

CSActionAPI::CSActionAPI()
    : TroopActionAPI(events::EventType::CSAtk, events::EventType::CSGetHurt),
      csDefBuff(std::make_shared<CSDefBuff>()) {}

void CSActionAPI::CSBaseAtk(CharacterStateManager& CS) {
    units::DropDestroyed(CS.atkList);
    if (CS.atkList.empty()) return;
    // The value is fixed now and captured by the second blow, so a later change of atk doesn't
    // alter it; with skill 2 and atk 20 both blows are 40.
    const float h = CS.attributeManager->skillBits[2] > 0 ? 2 * CS.atk : CS.atk;
    // A copy is walked, so a hit that changes atkList can't upset the loop.
    const units::UnitList victims = CS.atkList;
    for (const units::UnitRef& victim : victims) {
        if (!victim) continue;
        HitOnly(CS, *victim, h);
        // The second blow lands only while something is still in reach.
        AfterWith(0.5f, CS, *victim, [h](CharacterStateManager& cs, CharacterStateManager& target) {
            units::DropDestroyed(cs.atkList);
            if (!cs.atkList.empty()) Hit(cs, target, h);
        });
    }
    CS.atkMode = 1;
    CS.PlayAnimation("atk");
}

void CSActionAPI::CSBaseGetHurt(CharacterStateManager& CS, float hurtCount, const std::string& /*atkerID*/) {
    // The hit is dealt with first, so the new shield can't absorb the hit that raised it.
    units::PlainGetHurt(CS, hurtCount);
    if (CS.attributeManager->skillBits[3] > 0 && CS.skill3cd >= 3) {
        csDefBuff->OnAdd(CS, 1);
        CS.skill3cd = 0;
    }
}

// ---- CSBuff ----

void CSBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    if (HeldBy(CSM)) return;  // one CageSweeper's shield never stacks with itself
    AppendSelf(CSM);
    CSM.curDef += 200;
}

void CSBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    const float dt = engine::DeltaTime();
    // Ends after 200 / 20 = 10 s, or sooner if the tower's shield runs out.
    if (CSM.curDef > 0 && defnum > 0) {
        defnum -= 20 * dt;
        CSM.curDef -= 20 * dt;
    } else {
        OnRemove(CSM, 1);
    }
}

void CSBuff::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) { RemoveFrom(CSM); }

// ---- CSDefBuff ----

void CSDefBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    if (HeldBy(CSM)) return;
    auto copy = AddCopyTo<CSDefBuff>(CSM);
    copy->lastTime = 3;
    CSM.curDef += 60;
}

void CSDefBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    const float dt = engine::DeltaTime();
    lastTime -= dt;
    // Takes back the 60 over 3 s at 20 per second; once the shield is empty the timer runs on
    // without draining.
    if (CSM.curDef > 0) CSM.curDef -= 20 * dt;
    if (lastTime <= 0) OnRemove(CSM, 1);
}

void CSDefBuff::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) { RemoveFrom(CSM); }

}  // namespace roster
