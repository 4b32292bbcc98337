#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class TriggerArea;
}

namespace units {

class CharacterStateManager;

// A callback taking the other area.
using TriggerEvent = std::function<void(engine::TriggerArea&)>;

// Turns the physics reports of one of a unit's four perception areas into changes
// of the owner's lists. The area's object name picks the handlers at creation:
// "MttColider" sight, "CloseAtkColider" close range, "FarAtkColider" far range,
// "FrontCheckColider" the front check; any other name stays silent. Only other
// units' hit boxes are perceived (an area on an object named "Troop" of the same
// shape as the owner's own hit box), never other detection areas, and never the
// owner itself.
//
// Troop types subclass it and override the handlers their type uses; the close and
// far handlers of the base do nothing, so do all stay handlers.
class BaseColider : public engine::Component {
public:
    TriggerEvent enterEvent, stayEvent, exitEvent;
    engine::TriggerArea* characterColider = nullptr;
    CharacterStateManager* CSM = nullptr;

    virtual void CharacterColliderEnter(engine::TriggerArea& other);
    virtual void CharacterColliderStay(engine::TriggerArea& other);
    virtual void CharacterColliderExit(engine::TriggerArea& other);
    virtual void CloseAtkColliderEnter(engine::TriggerArea& other);
    virtual void CloseAtkColliderStay(engine::TriggerArea& other);
    virtual void CloseAtkColliderExit(engine::TriggerArea& other);
    virtual void FarAtkColliderEnter(engine::TriggerArea& other);
    virtual void FarAtkColliderStay(engine::TriggerArea& other);
    virtual void FarAtkColliderExit(engine::TriggerArea& other);
    virtual void FrontCheckColiderEnter(engine::TriggerArea& other);
    virtual void FrontCheckColiderStay(engine::TriggerArea& other);
    virtual void FrontCheckColiderExit(engine::TriggerArea& other);

    void Awake() override;
    // Whether this area's stay handlers do anything. The base ones and those of every
    // troop type so far do nothing, so stay reports are not even looked at; a type
    // that overrides a stay handler returns true.
    virtual bool HandlesStay() const { return false; }
    // Whether this area's enter and exit reports do anything. An area that does
    // nothing with them is switched off when it wakes: it takes no part in the
    // physics at all (a far area meets more hit boxes than any other).
    virtual bool HandlesReports() const { return true; }
    void OnTriggerEnter2D(engine::TriggerArea& other) override;
    void OnTriggerStay2D(engine::TriggerArea& other) override;
    void OnTriggerExit2D(engine::TriggerArea& other) override;

    // The unit whose hit box the other area is; null for anything else.
    CharacterStateManager* UnitOf(engine::TriggerArea& other) const;

    // Whether the units already in the list this area fills would switch the owner
    // from walking to attack, as their enter reports did (or would have done). A unit
    // that comes back to walking with them still listed (a revive, a skill that puts it
    // back to walking) hears no new report for them.
    virtual bool ListedCallForAttack() const { return false; }

    // Enter reports that came before the owner's start-up (the physics step runs
    // before Start in a frame) are held back and handled here, once the owner has
    // its state: a unit made next to an enemy still switches to attack.
    void ReplayEarlyEnters();

protected:
    // Which of the four areas this is, by its object's name.
    enum class Area { None, Sight, Close, Far, Front };
    Area area() const { return area_; }

    // Pieces the type handlers are made of.
    bool Walking() const;
    void SwitchToAttackWhenWalking();
    bool OppositeSide(const CharacterStateManager& other) const;
    static bool RootNamed(const CharacterStateManager& unit, const char* name);

private:
    // The unit of the other area when this area perceives it; null otherwise.
    CharacterStateManager* PerceivedUnit(engine::TriggerArea& other) const;
    void Report(const TriggerEvent& event, engine::TriggerArea& other);

    Area area_ = Area::None;
    std::vector<engine::Ref<engine::TriggerArea>> earlyEnters_;
    // The area being reported and its unit, while its handler runs: the handlers ask
    // UnitOf for the unit again, and the search of the other body's components (a
    // cast per component) was most of the cost of a report.
    struct Reported {
        const engine::TriggerArea* area = nullptr;
        CharacterStateManager* unit = nullptr;
    };
    Reported reported_;
};

// The area handlers most troop types share, configured instead of rewritten. A
// type's colider names its rules in its constructor and overrides only what it
// does differently (DBColider's far switch, UAVColider's close list ...).
class TroopColider : public BaseColider {
public:
    // Who enters a list. None: the list is not used, nor is the area that fills it,
    // which is switched off (a type whose own handlers use that area names a side).
    enum class Side { None, Opposite, Any, Same };
    struct Rules {
        bool ignoreUAVInSight = false;  // sight skips the flying "001001005(Clone)"
        Side close = Side::Opposite;
        Side far = Side::Opposite;
        bool closeSwitches = true;  // close enter switches to attack when walking
        bool farSwitches = true;    // far enter switches to attack when walking
    };

    explicit TroopColider(Rules rules) : rules_(rules) {}

    void CharacterColliderEnter(engine::TriggerArea& other) override;
    void CloseAtkColliderEnter(engine::TriggerArea& other) override;
    void CloseAtkColliderExit(engine::TriggerArea& other) override;
    void FarAtkColliderEnter(engine::TriggerArea& other) override;
    void FarAtkColliderExit(engine::TriggerArea& other) override;
    bool HandlesReports() const override;
    bool ListedCallForAttack() const override;

protected:
    bool Passes(Side side, const CharacterStateManager& other) const;
    // Whether a far enter switches this owner now (DBColider adds skill conditions).
    virtual bool FarEnterSwitches() const { return rules_.farSwitches; }
    const Rules& rules() const { return rules_; }

private:
    Rules rules_;
};

}  // namespace units
