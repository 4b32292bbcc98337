#pragma once
// The shared pieces of a troop type's family. A type (prefix XX) is:
//   XXUnit      : CharacterStateManager  numbers in Init, loop variant, GetHurt, IntoBattle
//   XXAtkState  : TroopAtkState          its lists, aim and walking condition
//   XXDeadState : StandardDeadState      usually nothing more
//   XXColider   : TroopColider           its side tests and switches
//   XXActionAPI : TroopActionAPI         its attack (skills in priority order) and damage handler
// The family lives in one file pair (roster/black/DoubleBlade.{h,cpp}).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "events/EventType.h"
#include "units/BaseState.h"
#include "units/CharacterStateManager.h"

namespace units {

// The attack state of the troop types. Each frame: drop destroyed units from the
// lists it uses; go back to walking when the walking condition holds (the frame goes
// on); when the timer has run out (strictly above atkIntreval) face the aim and raise
// the type's attack event, then reset the timer and atkMode; advance the timer. The
// timer is not reset on entry.
class TroopAtkState : public BaseState {
public:
    enum class Aim { FarThenClose, Close, Far, FarElseSelf, CloseThenFar };
    struct Rules {
        events::EventType atkEvent;
        bool usesClose = true;
        bool usesFar = true;
        Aim aim = Aim::FarThenClose;
        bool setsAtkInteger = false;   // "atk" = atkMode on the attack frame
        bool firesWithoutAim = false;  // raise the event even with nothing to face
        float startTime = 0;           // starting atkPassedTime
        int atkModeAfterAtk = 0;       // atkMode once the event was raised (LightSlicer: 1)
    };

    explicit TroopAtkState(Rules rules) : atkPassedTime(rules.startTime), rules_(rules) {}

    void EnterState(CharacterStateManager& CSM) override;
    void OnUpdate(CharacterStateManager& CSM) override;
    bool WouldWalkAtOnce(const CharacterStateManager& CSM) const override { return WalkingCondition(CSM); }

    float atkPassedTime;  // seconds since the last attack event

protected:
    // Default: every list the state uses is empty.
    virtual bool WalkingCondition(const CharacterStateManager& CSM) const;
    CharacterStateManager* AimOf(CharacterStateManager& CSM) const;
    const Rules& rules() const { return rules_; }

private:
    Rules rules_;
};

// The per-type action handler: one component per type in each battle scene. When
// the scene starts (Start) it subscribes its attack and damage operations to the
// type's two events; every unit of the type shares it. Its timed routines run on
// the handler, so they outlive their attacker, and they do nothing once the
// attacker (or their fixed target) no longer exists.
class TroopActionAPI : public engine::Component {
public:
    void Start() override;

protected:
    TroopActionAPI(events::EventType atkEvent, events::EventType hurtEvent)
        : atkEvent_(atkEvent), hurtEvent_(hurtEvent) {}

    // The type's operations, called with the unit of the event.
    virtual void BaseAtk(CharacterStateManager& unit) = 0;
    virtual void BaseGetHurt(CharacterStateManager& unit, float hurtCount, const std::string& atkerID) = 0;
    // Further subscriptions of a type (TSDead ...), made after the two above.
    virtual void SubscribeMore() {}

    // One hit: the victim's GetHurt with the attacker's ID and attack type, then
    // TroopAtk (attacker, victim).
    static void Hit(CharacterStateManager& atker, CharacterStateManager& victim, float amount);
    // A hit that raises no TroopAtk.
    static void HitOnly(CharacterStateManager& atker, CharacterStateManager& victim, float amount);
    static void AnnounceAtk(CharacterStateManager& atker, CharacterStateManager& victim);

    // Timed routines on this handler. `act` runs after `seconds` of game time only
    // if the attacker (and, for AfterWith, the target) still exists.
    void After(float seconds, CharacterStateManager& atker, std::function<void(CharacterStateManager&)> act);
    void AfterWith(float seconds, CharacterStateManager& atker, CharacterStateManager& target,
                   std::function<void(CharacterStateManager&, CharacterStateManager&)> act);

private:
    events::EventType atkEvent_, hurtEvent_;
};

// Damage application onto shield and hit points.
// Plain: a shield that holds takes it all; a shield that breaks passes the rest on
// to hp (which may go below 0); without shield hp takes it, floored at 0.
void PlainGetHurt(CharacterStateManager& CSM, float hurtCount);
// As plain, and the shield points absorbed become energy at 1 per 5 points.
void EnergyChargingGetHurt(CharacterStateManager& CSM, float hurtCount);

}  // namespace units
