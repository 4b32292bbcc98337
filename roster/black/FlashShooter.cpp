/*
 * Runs a shooter that fires at the first enemy in farAtkList and, with skill 3, blasts the close
 * ones. FSBaseAtk tries the blast, then the triple shot, then the plain shot, reading skills,
 * cooldowns and lists from the unit. Two buffs change the unit's numbers and have no timer:
 * FSBuff1 is copied from the handler's prototype, while FSBuff2 belongs to the shooter, comes in
 * AfterTimers and goes in GetHurt. Whoever calls OnAdd must also append the buff to the unit's
 * list, since neither OnAdd does so.
 */
#include "roster/black/FlashShooter.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "units/AttributeManager.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

// ---- FlashShooter ----

FlashShooter::FlashShooter() : fsBuff2(std::make_shared<FSBuff2>()) {
    loop.shieldBarDivisor = 50;
    loop.removeBuffsAtDeath = false;
    // Skill 1 has no cooldown here: FSBaseAtk asks only for the skill and a far enemy.
    loop.advanceSkill1 = false;
    loop.energyPerSecond = 0;
    loop.overload = false;
}

void FlashShooter::Init() {
    InitNumbers(AtkAndDefType::heavy, AtkAndDefType::light);
    mttState = std::make_shared<units::BaseMTTState>();
    atkState = std::make_shared<FSAtkState>();
    deadState = std::make_shared<FSDeadState>();
    skill3cd = 5;
}

void FlashShooter::AfterTimers() {
    // skill2cd serves as the time since the last hit, and HeldBy keeps the +5 from being added
    // again on later calls.
    if (attributeManager->skillBits[2] != 0 && skill2cd >= 2 && !fsBuff2->HeldBy(*this)) {
        fsBuff2->OnAdd(*this, 1);
        units::AppendBuff(*this, fsBuff2);
    }
}

void FlashShooter::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                           CharacterStateManager* atker) {
    StandardGetHurt(hurtCount, atkerID, atkerType, atker, events::EventType::FSGetHurt);
    skill2cd = 0;
    if (fsBuff2->HeldBy(*this)) fsBuff2->OnRemove(*this, 1);
}

void FlashShooter::atkMove() {
    engine::Vec2 p = transform().position();
    p.x += transform().localScale().x > 0 ? 2.74f : -2.74f;
    transform().SetPosition(p);
}

void FlashShooter::ChangeTowards() {
    // Sets the horizontal scale to exactly 1 or -1, so another size is lost: 2 becomes -1.
    transform().SetLocalScale(transform().localScale().x > 0 ? engine::Vec2{-1, 1} : engine::Vec2{1, 1});
}

void FlashShooter::BindAnimationEvents(engine::Animator& anim) {
    CharacterStateManager::BindAnimationEvents(anim);
    // The Ref is tested when the event fires, so a shooter that is gone by then is skipped.
    engine::Ref<FlashShooter> self(this);
    anim.On("atkMove", [self] {
        if (self) self->atkMove();
    });
    anim.On("ChangeTowards", [self] {
        if (self) self->ChangeTowards();
    });
}

// ---- FSAtkState, FSColider ----

namespace {
units::TroopAtkState::Rules FSRules() {
    units::TroopAtkState::Rules r{events::EventType::FSAtk};
    r.aim = units::TroopAtkState::Aim::Far;
    r.setsAtkInteger = true;
    return r;
}
}  // namespace

FSAtkState::FSAtkState() : TroopAtkState(FSRules()) {}

FSColider::FSColider() : TroopColider(units::TroopColider::Rules{}) {}

// ---- FSActionAPI ----

FSActionAPI::FSActionAPI()
    : TroopActionAPI(events::EventType::FSAtk, events::EventType::FSGetHurt), fsBuff1(std::make_shared<FSBuff1>()) {}

void FSActionAPI::FSBaseAtk(CharacterStateManager& FS) {
    units::DropDestroyed(FS.atkList);
    units::DropDestroyed(FS.farAtkList);
    const auto& skills = FS.attributeManager->skillBits;
    // Skill 3: a blast at every close enemy; TroopAtk names the first far enemy.
    if (skills[3] != 0 && !FS.atkList.empty() && FS.skill3cd >= 5) {
        const units::UnitList victims = FS.atkList;
        for (const units::UnitRef& victim : victims) {
            if (!victim) continue;
            HitOnly(FS, *victim, 1.5f * FS.atk);
            // Looked up anew after each hit. With three close victims and a far enemy present the
            // attack is announced three times, and with no far enemy not at all.
            if (CharacterStateManager* far = units::First(FS.farAtkList)) AnnounceAtk(FS, *far);
        }
        FS.atkMode = 3;
        FS.skill3cd = 0;
        FS.PlayAnimation("atk3");
        return;
    }
    // Skill 1: a triple shot a third of a second later; the slower aim comes once.
    if (skills[1] != 0 && !FS.farAtkList.empty()) {
        if (!fsBuff1->HeldBy(FS)) {
            auto copy = fsBuff1->MakeCopy<FSBuff1>();
            copy->OnAdd(FS, skills[1]);
            units::AppendBuff(FS, copy);
        }
        // The attack value is read when the shot lands, so a +5 gained or lost in between counts:
        // 3 * 25 = 75 instead of 3 * 20 = 60.
        After(0.33f, FS, [](CharacterStateManager& fs) {
            units::DropDestroyed(fs.farAtkList);
            if (CharacterStateManager* victim = units::First(fs.farAtkList)) Hit(fs, *victim, 3 * fs.atk);
        });
        FS.atkMode = 2;
        FS.PlayAnimation("atk2");
        return;
    }
    // Finds a target only for shooters without skill 1, as the branch above returns whenever a far
    // enemy is there.
    CharacterStateManager* victim = units::First(FS.farAtkList);
    if (!victim) return;
    Hit(FS, *victim, FS.atk);
    FS.atkMode = 1;
    FS.PlayAnimation("atk1");
}

void FSActionAPI::FSBaseGetHurt(CharacterStateManager& FS, float hurtCount, const std::string& /*atkerID*/) {
    units::PlainGetHurt(FS, hurtCount);
}

// ---- FSBuff1 ----

void FSBuff1::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) { CSM.atkIntreval += 1.5f; }
void FSBuff1::OnUpdate(CharacterStateManager& /*CSM*/, int /*skillLv*/) {}
void FSBuff1::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) { CSM.atkIntreval -= 1.5f; }

// ---- FSBuff2 ----

void FSBuff2::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) { CSM.atk += 5; }
void FSBuff2::OnUpdate(CharacterStateManager& /*CSM*/, int /*skillLv*/) {}
void FSBuff2::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) {
    // Without this check a second call would take off 5 attack too much.
    if (!HeldBy(CSM)) return;
    RemoveFrom(CSM);
    CSM.atk -= 5;
}

}  // namespace roster
