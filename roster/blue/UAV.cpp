/*
 * Runs a drone whose close list mixes both sides, so that one attack can hurt foes and help
 * friends in the same pass. UAVColider decides who is listed and when the list calls for an
 * attack; UAVBaseAtk then walks a copy of that list and picks each unit's treatment by comparing
 * flags. The attack animation in turn raises and lowers the hit box through its events.
 */
#include "roster/blue/UAV.h"

#include "engine/anim/Animator.h"
#include "engine/core/Settings.h"
#include "engine/physics/TriggerArea.h"
#include "roster/summons/FactionPieces.h"
#include "units/AttributeManager.h"
#include "units/EffectPlayers.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- UAV (base per-frame loop) ----

UAV::UAV() = default;

void UAV::ConfigureType(engine::SettingsReader& s) { raisedHitBox = s.Vector("raisedHitBox", raisedHitBox); }

void UAV::Init() {
    InitNumbers(AtkAndDefType::energy, AtkAndDefType::light);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<UAVAtkState>();
    deadState = std::make_shared<UAVDeadState>();
    // The first two cooldowns start at the values UAVBaseAtk asks for, 10 and 5, so both skills
    // are ready for the first attack.
    skill1cd = 10;
    skill2cd = 5;
    skill3cd = 7;
}

void UAV::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType, CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::UAVGetHurt);
}

void UAV::AtkUp() {
    // The offset is set, not added, so a repeated event does not lift the box further.
    if (hitBox()) hitBox()->SetOffset(raisedHitBox);
}

void UAV::AtkDown() {
    if (hitBox()) hitBox()->SetOffset({0, 0});
}

void UAV::BindAnimationEvents(engine::Animator& anim) {
    CharacterStateManager::BindAnimationEvents(anim);
    // The callbacks hold a checked reference instead of a bare this, so an event that arrives
    // after the unit is gone does nothing.
    engine::Ref<UAV> self(this);
    anim.On("AtkUp", [self] {
        if (self) self->AtkUp();
    });
    anim.On("AtkDown", [self] {
        if (self) self->AtkDown();
    });
}

// ---- UAVAtkState ----

namespace {
units::TroopAtkState::Rules UAVRules() {
    units::TroopAtkState::Rules r{events::EventType::UAVAtk};
    r.usesFar = false;
    r.aim = units::TroopAtkState::Aim::Close;
    r.setsAtkInteger = true;
    r.startTime = 1.5f;
    return r;
}
}  // namespace

UAVAtkState::UAVAtkState() : TroopAtkState(UAVRules()) {}

// ---- UAVColider ----

namespace {
bool IsUAV(const CharacterStateManager& unit) { return unit.GetID() == "001001005"; }
}  // namespace

void UAVColider::CharacterColliderEnter(engine::TriggerArea& other) {
    if (!IsUAV(*UnitOf(other))) BaseColider::CharacterColliderEnter(other);
}

void UAVColider::FrontCheckColiderEnter(engine::TriggerArea& other) {
    if (!IsUAV(*UnitOf(other))) BaseColider::FrontCheckColiderEnter(other);
}

void UAVColider::CloseAtkColliderEnter(engine::TriggerArea& other) {
    CharacterStateManager* unit = UnitOf(other);
    const std::string id = TroopIdOf(*unit);
    if (units::Contains(CSM->atkList, unit) || id == "001001005") return;
    // The flag tells which tower is the drone's own: with an empty flag "001000100" is left out
    // while "001100000" may be listed, and with "enemy" it is the other way round.
    if (CSM->flag.empty()) {
        if (id != "001000100") CSM->atkList.emplace_back(unit);
    } else if (CSM->flag == "enemy") {
        if (id != "001100000") CSM->atkList.emplace_back(unit);
    }
    SwitchToAttackWhenWalking();
}

// Listed friends count as well, so a drone with no foe in reach still attacks and can hand out its
// shield.
bool UAVColider::ListedCallForAttack() const { return area() == Area::Close && !CSM->atkList.empty(); }

void UAVColider::CloseAtkColliderExit(engine::TriggerArea& other) { units::Remove(CSM->atkList, UnitOf(other)); }

// ---- UAVActionAPI ----

UAVActionAPI::UAVActionAPI()
    : TroopActionAPI(events::EventType::UAVAtk, events::EventType::UAVGetHurt),
      uavSlowBuff(std::make_shared<units::UAVSlowBuff>()) {}

void UAVActionAPI::UAVBaseAtk(CharacterStateManager& UAV) {
    units::DropDestroyed(UAV.atkList);
    if (UAV.atkList.empty()) return;
    const auto& skills = UAV.attributeManager->skillBits;
    // A copy, so that changes to atkList during the pass cannot disturb the loop.
    const units::UnitList units = UAV.atkList;
    for (const units::UnitRef& unit : units) {
        if (!unit || unit->unitRoot().name == "001001005(Clone)") continue;
        const bool foe = unit->flag != UAV.flag;
        if (foe)
            AfterWith(0.5f, UAV, *unit, [](CharacterStateManager& uav, CharacterStateManager& v) {
                // Checked again when the blow lands: if the close list has emptied within the 0.5
                // s, the hit is dropped. The attack value is also read at that moment, not when
                // the blow began.
                units::DropDestroyed(uav.atkList);
                if (!uav.atkList.empty()) Hit(uav, v, uav.atk);
            });
        // Skill 1: breaks the shield of the first enemy it reaches (towers keep theirs).
        if (foe && UAV.skill1cd >= 10 && skills[1] > 0 && !IsTower(unit.get())) {
            // The shield goes at once, half a second before the blow. Zeroing the cooldown inside
            // the loop limits this to one foe: with three in the list, the second and third no
            // longer pass the test for 10.
            unit->curDef = 0;
            UAV.skill1cd = 0;
        }
        // Skill 2: drops a shield on the first friend it reaches.
        const std::string id = TroopIdOf(*unit);
        if (skills[2] > 0 && UAV.skill2cd >= 5 && !foe && id != "001000100" && id != "001100000" && id != "001001005") {
            // Also once per cooldown, so the order of the list decides which friend gets the 10.
            // Towers of either side and other drones are passed over without using it up.
            unit->curDef += 10;
            UAV.skill2cd = 0;
        }
        // Skill 3: slows every enemy it attacks.
        if (skills[3] > 0 && foe) uavSlowBuff->OnAdd(*unit, 1);
    }
    UAV.atkMode = 1;
    if (UAV.atkFX) UAV.atkFX->PlayFx();
    UAV.PlayAnimation("atk");
}

void UAVActionAPI::UAVBaseGetHurt(CharacterStateManager& UAV, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(UAV, hurtCount);
}

}  // namespace roster
