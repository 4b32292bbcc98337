/*
 * Alternates between a dash at far enemies and a double blow at close ones, planting spikes in
 * between. The loop advances skill1cd for AfterTimers and skill2cd for LSBaseAtk, which picks the
 * attack. The dash is split in two: the "atk2" animation calls DashMove to move the unit, while a
 * delayed call deals the damage. Skill 3 ties both cooldowns together by refilling them on a kill.
 */
#include "roster/red/LightSlicer.h"

#include "engine/anim/Animator.h"
#include "engine/core/Settings.h"
#include "roster/summons/Spike.h"
#include "units/AttributeManager.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- LightSlicer ----

LightSlicer::LightSlicer() {
    loop.removeBuffsAtDeath = false;
    // Skill 3 is a check at the end of LSBaseAtk and has no timer; the timers of skills 1 and 2
    // keep running.
    loop.advanceSkill3 = false;
    loop.energyPerSecond = 0;
    loop.overload = false;
}

void LightSlicer::ConfigureType(engine::SettingsReader& s) { spike = s.String("spike", spike); }

void LightSlicer::Init() {
    InitNumbers(AtkAndDefType::heavy, AtkAndDefType::energy);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<LSAtkState>();
    deadState = std::make_shared<LSDeadState>();
    // Both start at or above their thresholds (5 for the spike, 3 for the dash), so each skill is
    // ready as soon as the unit is in play.
    skill1cd = 5;
    skill2cd = 5;
}

void LightSlicer::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                          CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::LSGetHurt);
}

void LightSlicer::AfterTimers() {
    // Only on the field, however it came there (a mercenary never gets intoBattle):
    // a troop still held off the field or dragged into place plants nothing.
    if (InPlay() && skill1cd >= 5 && attributeManager->skillBits[1] > 0) {
        GenerateSpike();
        skill1cd = 0;
    }
}

void LightSlicer::GenerateSpike() {
    CharacterStateManager* planted = PlantSpike(*this, spike);
    if (!planted) return;
    // Local coordinates here are 108 to one world unit. At x = 2 the spike goes to 216 + 100 =
    // 316, or to 116 when the scale is mirrored.
    const float px = x() * 108 + (transform().localScale().x > 0 ? 100.0f : -100.0f);
    planted->unitRoot().transform().SetLocalPosition({px, -125});
}

void LightSlicer::DashMove() {
    // This runs from an animation event, some time after LSBaseAtk cleaned the list, so it is
    // cleaned again before the first entry is read.
    units::DropDestroyed(farAtkList);
    const CharacterStateManager* aim = units::First(farAtkList);
    if (!aim) return;
    engine::Vec2 p = transform().position();
    // The step has a fixed length: from x = 3 toward an enemy at 1 the unit lands at 1.38. An
    // enemy at the same x counts as being to the right.
    p.x += aim->x() >= p.x ? 1.62f : -1.62f;
    transform().SetPosition(p);
}

void LightSlicer::BindAnimationEvents(engine::Animator& anim) {
    CharacterStateManager::BindAnimationEvents(anim);
    // The callback holds a reference it can test, not a bare pointer, so an event arriving after
    // the unit is gone does nothing.
    engine::Ref<LightSlicer> self(this);
    anim.On("DashMove", [self] {
        if (self) self->DashMove();
    });
}

// ---- states, area ----

namespace {
units::TroopAtkState::Rules LSRules() {
    units::TroopAtkState::Rules r{events::EventType::LSAtk};
    r.aim = units::TroopAtkState::Aim::FarThenClose;
    r.startTime = 1;
    r.atkModeAfterAtk = 1;
    return r;
}
units::TroopColider::Rules LSColiderRules() {
    units::TroopColider::Rules r;
    r.ignoreUAVInSight = true;
    return r;
}
}  // namespace

LSAtkState::LSAtkState() : TroopAtkState(LSRules()) {}

// A close enemy stops the walk in every case. With only far enemies, the unit stands still if it
// has skill 2, since it can dash from there, and walks on if it does not.
bool LSAtkState::WalkingCondition(const CharacterStateManager& CSM) const {
    if (CSM.atkList.empty() && CSM.farAtkList.empty()) return true;
    return !CSM.farAtkList.empty() && CSM.atkList.empty() && CSM.attributeManager->skillBits[2] == 0;
}

LSColider::LSColider() : TroopColider(LSColiderRules()) {}

// ---- LSActionAPI ----

LSActionAPI::LSActionAPI() : TroopActionAPI(events::EventType::LSAtk, events::EventType::LSGetHurt) {}

void LSActionAPI::LSBaseAtk(CharacterStateManager& LS) {
    units::DropDestroyed(LS.atkList);
    units::DropDestroyed(LS.farAtkList);
    const auto& skills = LS.attributeManager->skillBits;
    // Remembers which list the chosen attack was aimed at, because the skill 3 check looks at the
    // first unit of that list.
    const units::UnitList* ofRecord = nullptr;
    // Skill 2: the dash, and a double blow at whoever is close half a second later.
    if (skills[2] != 0 && LS.skill2cd >= 3 && !LS.farAtkList.empty()) {
        LS.skill2cd = 0;
        // The victim is chosen when the delay ends, not now, so the blow can fall on an enemy the
        // dash has just brought close. With nobody close by then, no damage is dealt.
        After(0.5f, LS, [](CharacterStateManager& ls) {
            units::DropDestroyed(ls.atkList);
            if (CharacterStateManager* victim = units::First(ls.atkList)) Hit(ls, *victim, 2 * ls.atk);
        });
        LS.atkMode = 2;
        LS.PlayAnimation("atk2");
        ofRecord = &LS.farAtkList;
    } else {
        CharacterStateManager* victim = units::First(LS.atkList);
        // Also reached with only far enemies while the dash is recharging; the attack then ends
        // before the animation and the skill 3 check.
        if (!victim) return;
        // Two half blows: the first at once, the second 0.3 s later.
        Hit(LS, *victim, 0.5f * LS.atk);
        // Unlike the dash, this is bound to the same victim as the first blow.
        AfterWith(0.3f, LS, *victim,
                  [](CharacterStateManager& ls, CharacterStateManager& v) { Hit(ls, v, 0.5f * ls.atk); });
        LS.atkMode = 1;
        LS.PlayAnimation("atk1");
        ofRecord = &LS.atkList;
    }
    // Skill 3: a kill by the first blow (or a far target already down) readies everything.
    if (skills[3] != 0)
        if (const CharacterStateManager* first = units::First(*ofRecord); first && first->curHp <= 0) {
            // These are exactly the thresholds tested in AfterTimers and above. After a dash this
            // overrides the reset to 0. Delayed blows land after this check, so their kills do not
            // count.
            LS.skill1cd = 5;
            LS.skill2cd = 3;
        }
}

void LSActionAPI::LSBaseGetHurt(CharacterStateManager& LS, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(LS, hurtCount);
}

}  // namespace roster
