/*
 * Narrows the overlap reports of one perception area down to other units' hit boxes and keeps the
 * owner's target, attack and front lists in step with them. Awake binds one group of virtual
 * handlers by object name. A report then passes through Report, which finds the unit once and
 * calls the bound handler, and that handler edits a list on CSM and may switch the owner from
 * walking to attack. Enters that arrive before the owner has started up wait in earlyEnters_ until
 * ReplayEarlyEnters is called. TroopColider refines the handlers with its rules.
 */
#include "units/BaseColider.h"

#include <algorithm>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/physics/TriggerArea.h"
#include "units/CharacterStateManager.h"

namespace units {

void BaseColider::Awake() {
    if (!CSM) CSM = gameObject().GetComponentInParent<CharacterStateManager>();
    // The hit box is sought on the unit's own object, not on this area's. If none is found,
    // PerceivedUnit refuses every area and no handler runs.
    if (!characterColider && CSM) characterColider = CSM->GetComponent<engine::BoxArea>();
    enterEvent = stayEvent = exitEvent = nullptr;
    const std::string& name = gameObject().name;
    const bool stays = HandlesStay();
    // Lasting overlaps are most of the pairs on a crowded lane (every sight area
    // holds every hit box): an area that does nothing with them does not hear them.
    if (!stays)
        if (auto* area = GetComponent<engine::TriggerArea>()) area->SetStayReports(false);
    // At this point area_ is still Area::None, so an override of HandlesReports has to decide by
    // the object's name, as TroopColider's does.
    if (!HandlesReports())
        if (auto* area = GetComponent<engine::TriggerArea>()) area->SetEnabled(false);
    // Bound through the virtual slots, so a subclass's override is what runs.
    if (name == "MttColider") {
        area_ = Area::Sight;
        enterEvent = [this](engine::TriggerArea& o) { CharacterColliderEnter(o); };
        if (stays) stayEvent = [this](engine::TriggerArea& o) { CharacterColliderStay(o); };
        exitEvent = [this](engine::TriggerArea& o) { CharacterColliderExit(o); };
    } else if (name == "FarAtkColider") {
        area_ = Area::Far;
        enterEvent = [this](engine::TriggerArea& o) { FarAtkColliderEnter(o); };
        if (stays) stayEvent = [this](engine::TriggerArea& o) { FarAtkColliderStay(o); };
        exitEvent = [this](engine::TriggerArea& o) { FarAtkColliderExit(o); };
    } else if (name == "CloseAtkColider") {
        area_ = Area::Close;
        enterEvent = [this](engine::TriggerArea& o) { CloseAtkColliderEnter(o); };
        if (stays) stayEvent = [this](engine::TriggerArea& o) { CloseAtkColliderStay(o); };
        exitEvent = [this](engine::TriggerArea& o) { CloseAtkColliderExit(o); };
    } else if (name == "FrontCheckColider") {
        area_ = Area::Front;
        enterEvent = [this](engine::TriggerArea& o) { FrontCheckColiderEnter(o); };
        if (stays) stayEvent = [this](engine::TriggerArea& o) { FrontCheckColiderStay(o); };
        exitEvent = [this](engine::TriggerArea& o) { FrontCheckColiderExit(o); };
    }
}

CharacterStateManager* BaseColider::UnitOf(engine::TriggerArea& other) const {
    // While a handler runs, the reported area is answered from the stored pair. Another area costs
    // a component search, goes through none of PerceivedUnit's tests and can yield null.
    if (&other == reported_.area) return reported_.unit;
    return other.gameObject().GetComponent<CharacterStateManager>();
}

CharacterStateManager* BaseColider::PerceivedUnit(engine::TriggerArea& other) const {
    if (!CSM || !characterColider) return nullptr;
    if (other.shapeType() != characterColider->shapeType()) return nullptr;
    // (Compared as a view: the length first, then five letters, with no call.)
    if (std::string_view(other.gameObject().name) != std::string_view("Troop")) return nullptr;
    CharacterStateManager* unit = other.gameObject().GetComponent<CharacterStateManager>();
    // The owner's own hit box passes the shape and name tests too, so it has to be ruled out here.
    return unit != CSM ? unit : nullptr;
}

// The handlers use CSM and the unit without null checks. They can, because a missing owner or an
// area without a perceivable unit ends here, before the call.
void BaseColider::Report(const TriggerEvent& event, engine::TriggerArea& other) {
    if (!event) return;
    CharacterStateManager* unit = PerceivedUnit(other);
    if (!unit) return;
    // Put back what was there, also when the handler throws or reports in turn.
    struct Restore {
        Reported& slot;
        Reported saved;
        ~Restore() { slot = saved; }
    } restore{reported_, reported_};
    // Set only after the old pair was saved. If the handler for area A causes a report of area B,
    // the slot holds B during the inner call and A again once it returns.
    reported_ = {&other, unit};
    event(other);
}

void BaseColider::OnTriggerEnter2D(engine::TriggerArea& other) {
    if (CSM && !CSM->startedUp()) {
        // Testing here keeps detection areas out of the queue. Report repeats the test at replay,
        // when the unit is looked up afresh.
        if (enterEvent && PerceivedUnit(other)) earlyEnters_.emplace_back(&other);
        return;
    }
    Report(enterEvent, other);
}

void BaseColider::OnTriggerStay2D(engine::TriggerArea& other) {
    if (!stayEvent || (CSM && !CSM->startedUp())) return;
    Report(stayEvent, other);
}

void BaseColider::OnTriggerExit2D(engine::TriggerArea& other) {
    if (CSM && !CSM->startedUp()) {
        // The enter was never handled, so no list entry has to be undone and dropping the queued
        // area is enough. An enter and an exit that both come before start-up leave no trace.
        // Entries whose area is gone are cleared on the way.
        std::erase_if(earlyEnters_, [&other](const auto& r) { return !r || r.get() == &other; });
        return;
    }
    Report(exitEvent, other);
}

void BaseColider::ReplayEarlyEnters() {
    // The queue is taken over before any handler runs, so a report that changes earlyEnters_
    // meanwhile cannot invalidate this loop.
    auto early = std::move(earlyEnters_);
    earlyEnters_.clear();
    for (const auto& area : early)
        if (area) Report(enterEvent, *area);
}

// ---- base handlers ----

void BaseColider::CharacterColliderEnter(engine::TriggerArea& other) {
    CharacterStateManager* unit = UnitOf(other);
    // These checks keep out duplicates and friends and cap the list at two. With A and B listed, a
    // third foe C is not added, and its staying in sight does not add it later, since the base
    // stay handler is empty.
    if (Contains(CSM->targetList, unit)) return;
    if (unit->sideFlag() == CSM->flag) return;
    if (CSM->targetList.size() >= 2) return;
    CSM->targetList.emplace_back(unit);
}

void BaseColider::CharacterColliderStay(engine::TriggerArea&) {}

void BaseColider::CharacterColliderExit(engine::TriggerArea& other) {
    CharacterStateManager* unit = UnitOf(other);
    if (unit->sideFlag() != CSM->flag) Remove(CSM->targetList, unit);
}

void BaseColider::CloseAtkColliderEnter(engine::TriggerArea&) {}
void BaseColider::CloseAtkColliderStay(engine::TriggerArea&) {}
void BaseColider::CloseAtkColliderExit(engine::TriggerArea&) {}
void BaseColider::FarAtkColliderEnter(engine::TriggerArea&) {}
void BaseColider::FarAtkColliderStay(engine::TriggerArea&) {}
void BaseColider::FarAtkColliderExit(engine::TriggerArea&) {}

void BaseColider::FrontCheckColiderEnter(engine::TriggerArea& other) {
    CharacterStateManager* unit = UnitOf(other);
    // Both sides are listed, and without a cap: BaseMTTState decides for each listed unit whether
    // it blocks the way.
    if (!Contains(CSM->frontCSMList, unit)) CSM->frontCSMList.emplace_back(unit);
}

void BaseColider::FrontCheckColiderStay(engine::TriggerArea&) {}

void BaseColider::FrontCheckColiderExit(engine::TriggerArea& other) { Remove(CSM->frontCSMList, UnitOf(other)); }

// ---- pieces ----

bool BaseColider::Walking() const { return CSM->currentState && CSM->currentState == CSM->mttState; }

void BaseColider::SwitchToAttackWhenWalking() {
    // An owner in another state, or with no state yet, is left as it is.
    if (Walking()) CSM->TransitionState(CSM->atkState);
}

bool BaseColider::OppositeSide(const CharacterStateManager& other) const { return other.sideFlag() != CSM->flag; }

bool BaseColider::RootNamed(const CharacterStateManager& unit, const char* name) {
    return unit.unitRoot().name == name;
}

// ---- TroopColider ----

bool TroopColider::Passes(Side side, const CharacterStateManager& other) const {
    switch (side) {
        case Side::None:
            return false;
        case Side::Opposite:
            return OppositeSide(other);
        case Side::Same:
            return !OppositeSide(other);
        case Side::Any:
            return true;
    }
    return false;
}

bool TroopColider::HandlesReports() const {
    const std::string& name = gameObject().name;
    if (name == "CloseAtkColider") return rules_.close != Side::None;
    if (name == "FarAtkColider") return rules_.far != Side::None;
    return true;
}

// Applies the same rules as the enter handlers, but needs a listed unit that still exists: an
// atkList holding just one destroyed unit is not empty, yet gives false.
bool TroopColider::ListedCallForAttack() const {
    const auto anyLeft = [](const UnitList& list) {
        return std::any_of(list.begin(), list.end(), [](const UnitRef& u) { return bool(u); });
    };
    switch (area()) {
        case Area::Close:
            return rules_.close != Side::None && rules_.closeSwitches && anyLeft(CSM->atkList);
        case Area::Far:
            return rules_.far != Side::None && FarEnterSwitches() && anyLeft(CSM->farAtkList);
        default:
            return false;
    }
}

void TroopColider::CharacterColliderEnter(engine::TriggerArea& other) {
    if (rules_.ignoreUAVInSight && RootNamed(*UnitOf(other), "001001005(Clone)")) return;
    BaseColider::CharacterColliderEnter(other);
}

void TroopColider::CloseAtkColliderEnter(engine::TriggerArea& other) {
    if (rules_.close == Side::None) return;
    CharacterStateManager* unit = UnitOf(other);
    // The unit is listed before the switch below, so the attack state is entered with it already
    // in atkList.
    if (Passes(rules_.close, *unit) && !Contains(CSM->atkList, unit)) CSM->atkList.emplace_back(unit);
    if (rules_.closeSwitches) SwitchToAttackWhenWalking();
}

void TroopColider::CloseAtkColliderExit(engine::TriggerArea& other) {
    CharacterStateManager* unit = UnitOf(other);
    // With Side::None nothing passes, so nothing is removed. Leaving the range takes the unit off
    // the list but does not itself change the owner's state.
    if (Passes(rules_.close, *unit)) Remove(CSM->atkList, unit);
}

void TroopColider::FarAtkColliderEnter(engine::TriggerArea& other) {
    if (rules_.far == Side::None) return;
    CharacterStateManager* unit = UnitOf(other);
    if (Passes(rules_.far, *unit) && !Contains(CSM->farAtkList, unit)) CSM->farAtkList.emplace_back(unit);
    // Asked through the virtual call, not read from rules_.farSwitches, so a type's extra
    // conditions count both here and in ListedCallForAttack.
    if (FarEnterSwitches()) SwitchToAttackWhenWalking();
}

void TroopColider::FarAtkColliderExit(engine::TriggerArea& other) {
    CharacterStateManager* unit = UnitOf(other);
    if (Passes(rules_.far, *unit)) Remove(CSM->farAtkList, unit);
}

}  // namespace units
