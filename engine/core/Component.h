#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

class TriggerArea;

// Game logic lives in components. Hooks follow the frame order of World::Step.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    World& world() const { return owner_->world(); }
    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && ownerActive_; }
    uint64_t creationIndex() const { return creationIndex_; }

    // Per-component settings of a template ("components": [{"type": ..., ...}]).
    // Unknown keys are an error the implementation reports with the key's name.
    virtual void Configure(const nlohmann::ordered_json& settings);

    // Starts a routine owned by this component: it stops when the object is
    // deactivated or destroyed, and is resumed after Update in the frame order.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    // Update and LateUpdate run every frame for each component that overrides them;
    // the world stops calling the do-nothing defaults once it meets them (so an
    // override has no reason to call these, and must not).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { updates_ = false; }
    virtual void LateUpdate() { lateUpdates_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Trigger reports of the areas on this object, after the physics step. As with
    // Update, a do-nothing default is called once: the physics passes over it after that.
    virtual void OnTriggerEnter2D(TriggerArea& /*other*/) { hears_ &= ~kEnterHook; }
    virtual void OnTriggerStay2D(TriggerArea& /*other*/) { hears_ &= ~kStayHook; }
    virtual void OnTriggerExit2D(TriggerArea& /*other*/) { hears_ &= ~kExitHook; }
    enum TriggerHook : uint8_t { kEnterHook = 1, kStayHook = 2, kExitHook = 4 };
    // False once the default of that hook ran here.
    bool MayHear(TriggerHook hook) const { return (hears_ & hook) != 0; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    uint64_t creationIndex_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    // The owner's activeInHierarchy, copied here by the owner whenever it changes: the
    // frame asks every component, and the owner is one more cache line to fetch.
    bool ownerActive_ = false;
    bool updates_ = true;  // false once the default Update ran: nothing to call
    bool lateUpdates_ = true;
    bool ranRoutines_ = false;  // it has started a routine (which may still be running)
    // On its way out: its destruction hooks run, then it leaves the world's lists (World::Forget).
    bool leaving_ = false;
    // The trigger hooks not known to do nothing here.
    uint8_t hears_ = kEnterHook | kStayHook | kExitHook;
    // Where this component stands in the world's lists (of all components, of those not
    // started yet, of those with an Update or LateUpdate), so that it leaves them without
    // a search.
    size_t allSlot_ = 0;
    size_t unstartedSlot_ = 0;
    size_t updaterSlot_ = 0;
    size_t lateUpdaterSlot_ = 0;
};

}  // namespace engine
