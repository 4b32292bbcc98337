#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerArea.h"
#include "engine/physics/TriggerDetector.h"

namespace engine {

class World;

// The trigger system of the lane: every collider of the game is a trigger, so there
// is no collision response, only reports.
//
// Step(dt), steps 2 and 3 of the frame (see World):
//   1. every enabled dynamic body on an active object moves by velocity * dt;
//   2. the world shape, body and layer of every registered area that may have changed
//      go to the detector (see below);
//   3. the detector finds the overlapping pairs (sweep and prune along x, exact tests);
//   4. reports, sorted by the two areas' creation order: for each pair that began
//      (OnTriggerEnter2D), lasted (OnTriggerStay2D) or ended (OnTriggerExit2D), the
//      components of the first area's object hear of the second area, then the other
//      way round. Every component of the object hears it, enabled or not, except
//      the area itself. A side whose object has no other component costs no call,
//      nor does the stay of a side whose area turned stay reports off
//      (TriggerArea::SetStayReports): a pair neither side hears the stay of is not
//      even looked at while it lasts.
// A step with dt <= 0 (time scale 0) is a paused clock: nothing moves, nothing is
// reported; the changes show at the first step that runs.
//
// Reports tolerate hooks that destroy, deactivate, re-layer or add objects: an area
// whose object is being destroyed or that stopped taking part hears nothing more and
// is named in no further enter or stay report; a side that heard an enter hears the
// exit. A destroyed area's pairs end when it is destroyed (end of frame): the other
// sides hear the exit then, as Box2D reports the end of contact of a destroyed fixture.
// Leaving by deactivation, disabling, layer or filter bits is reported at the next step.
//
// Step 2 looks only at the areas something may have changed for since they were last
// placed, a few dozen of a crowd's hundreds in a frame: the objects tell when a pose,
// parent, activity, layer, enabling, component or destruction changes on them or above
// them (GameObject::PlaceAreasAgain), the areas when their offset, size, filter bits or
// stay reports change, and a body type change is seen in step 1. A standing crowd
// costs nothing there.
class PhysicsSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void Step(float dt);

    // Which layers perceive each other (symmetric). At first every layer collides
    // with every layer, except Layers::BeyondBattle, which overlaps nothing.
    void SetLayerCollision(int a, int b, bool collide) { detector_.SetLayerCollision(a, b, collide); }
    bool LayersCollide(int a, int b) const { return detector_.LayersCollide(a, b); }

    size_t areaCount() const { return areas_.size() - gaps_; }
    size_t bodyCount() const { return bodies_.size(); }
    // The pairs overlapping as of the last step.
    size_t pairCount() const { return detector_.pairCount(); }

    // What the detector was last given for the area (null when it is not registered).
    const TriggerDetector::Proxy* proxyOf(const TriggerArea& area) const {
        return area.system_ == this ? &detector_.proxy(area.handle_) : nullptr;
    }
    // Places every area at each step, as if everything had changed: the plain way, to
    // hold the quick one against.
    void SetPlaceEveryArea(bool on) { placeEveryArea_ = on; }

private:
    friend class TriggerArea;
    friend class Rigidbody2D;
    friend class GameObject;

    // Which sides of a pair heard its enter report (a pair tag in the detector).
    static constexpr uint8_t kHeardByA = 1, kHeardByB = 2;

    void Add(TriggerArea& area);
    void Remove(TriggerArea& area, bool notify);
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);

    // The areas on the object and below it, or on it only, are placed at the next sync.
    void PlaceAgain(const GameObject& object);
    void PlaceOwnAgain(const GameObject& object);
    void ChangedParents(const GameObject& object);  // placed again, body links forgotten
    void Queue(TriggerArea& area);
    template <class Visit>
    static void ForEachAreaBelow(const GameObject& object, const Visit& visit);

    void Integrate(float dt);
    void Sync();
    void Report();
    bool TakesPart(const TriggerArea& area) const;
    void EndPairsOf(TriggerArea& area);
    void ForgetBodyLinks(const Rigidbody2D& body, bool coming);

    TriggerDetector detector_;
    std::vector<TriggerArea*> areas_;  // by creation; null where one went since the last sync
    size_t gaps_ = 0;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<TriggerArea*> byHandle_;  // null once the area is gone
    std::vector<TriggerArea*> queue_;     // to be placed at the next sync; null where one went
    std::vector<TriggerArea*> keep_;      // Sync's list of areas to place again at the next one
    bool placeEveryArea_ = false;
    // By handle, as of the last sync: whether the area takes part, and how many other
    // components its object has to hear its reports.
    std::vector<uint8_t> takesPart_;
    std::vector<uint32_t> hearers_;
    // By handle, since the last sync: the kinds of report (trigger hook bits) a delivery
    // found no component on the area's object to hear any more.
    std::vector<uint8_t> deaf_;
    std::vector<TriggerDetector::PairOf> endingScratch_;  // EndPairsOf's list, kept between calls
    bool reporting_ = false;
    size_t cursor_ = 0;  // the report being delivered, while reporting_
};

}  // namespace engine
