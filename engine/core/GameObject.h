#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Cast.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;
class PhysicsSystem;
class TriggerArea;
class World;

// The objects (or components) an object owns, in order.
template <class T>
using OwnedList = std::vector<std::unique_ptr<T>, BlockAllocator<std::unique_ptr<T>>>;

// Layers by number; the names are the game's. "BeyondBattle" perceives and is
// perceived by nothing (see PhysicsSystem).
namespace Layers {
constexpr int Default = 0;
constexpr int UI = 5;
constexpr int CharacterPrepare = 8;
constexpr int BeyondBattle = 9;
int FromName(const std::string& name);  // throws EngineError for an unknown name
const char* Name(int layer);
}  // namespace Layers

// Where a transform's frame sits in the world: its position and the x and y factors
// of its local-to-world map (x negative when mirrored).
struct WorldPose {
    Vec2 position;
    float xFactor = 1, yFactor = 1;
    // A point of this frame in the world, and back (0 along an axis scaled to 0).
    Vec2 ToWorld(Vec2 local) const { return position + Vec2{local.x * xFactor, local.y * yFactor}; }
    Vec2 ToLocal(Vec2 world) const {
        const Vec2 d = world - position;
        return {xFactor != 0 ? d.x / xFactor : 0.0f, yFactor != 0 ? d.y / yFactor : 0.0f};
    }
};

// Position, mirroring rotation about the vertical axis and scale, relative to the parent.
// A rotation of 180 degrees about y mirrors x; so does a negative x scale.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vec2 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec2 p) {
        if (SameBits(p, localPosition_)) return;
        localPosition_ = p;
        Changed();
    }
    Vec2 localScale() const { return localScale_; }
    void SetLocalScale(Vec2 s) {
        if (SameBits(s, localScale_)) return;
        localScale_ = s;
        Changed();
    }
    // Rotation about the vertical axis in degrees (0 or 180 in this game).
    float localRotationY() const { return localRotationY_; }
    void SetLocalRotationY(float degrees) {
        if (std::bit_cast<uint32_t>(degrees) == std::bit_cast<uint32_t>(localRotationY_)) return;
        localRotationY_ = degrees;
        Changed();
    }

    Vec2 position() const { return worldPose().position; }
    void SetPosition(Vec2 world);
    // The world rotation, in [0, 360).
    float rotationY() const { return rotationKnown_ ? rotation_ : WorkOutRotation(); }
    void SetRotationY(float worldDegrees);
    Vec2 lossyScale() const;  // world scale including mirroring by negative scale only

    // Maps a point between this transform's local frame and the world.
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    // The x factor of the local-to-world map: negative when the frame is mirrored.
    float WorldXFactor() const;
    float WorldYFactor() const;
    // Position and factors at once; PoseUnder gives the same numbers from the parent's
    // pose, for a walk down the tree that works each parent out only once.
    WorldPose worldPose() const { return poseKnown_ ? pose_ : WorkOutPose(); }
    WorldPose PoseUnder(const WorldPose& parent) const;
    // How many times this frame changed: its own position, scale, turn or parent, or a
    // parent's pose while this pose was known. Two frames that keep their counts, the
    // parent's pose known meanwhile, keep this frame's world pose.
    uint32_t poseChanges() const { return poseChanges_; }

private:
    friend class GameObject;
    // Bit for bit (0 and -0 differ): a kept pose must be exactly what a fresh one gives.
    static bool SameBits(Vec2 a, Vec2 b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
    // This frame or a parent's changed: the kept pose here and below is worked out again
    // when next asked for. A pose is only ever known with its parents' known too, so an
    // unknown one has every pose below it unknown, and the walk stops there.
    void Moved() {
        ++poseChanges_;
        if (poseKnown_) ForgetPoses();
    }
    void ForgetPoses();
    WorldPose WorkOutPose() const;  // from the parent's, kept until something moves
    float WorkOutRotation() const;  // kept as the pose is
    // Moved by its own setters: the trigger areas on the object and below it are placed
    // again (one walk down for the whole subtree, not one per frame ForgetPoses visits).
    void Changed();

    GameObject& owner_;
    Vec2 localPosition_;
    Vec2 localScale_{1, 1};
    float localRotationY_ = 0;
    // The world pose, kept between changes: game code asks for positions far more often
    // than anything moves, and each fresh answer walks up every parent.
    mutable WorldPose pose_;
    mutable bool poseKnown_ = false;
    mutable bool childPoseKnown_ = false;  // some child may keep a pose: ForgetPoses goes down
    // The world rotation, kept only while the pose is (so that a change here or above forgets
    // it too): units face their way every frame under parents that never turn.
    mutable bool rotationKnown_ = false;
    mutable float rotation_ = 0;
    uint32_t poseChanges_ = 0;
};

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    std::string name;
    int layer() const { return layer_; }
    void SetLayer(int layer);

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent too (kept up to date by SetActive and SetParent).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroying() const { return destroying_; }

    GameObject* parent() const { return parent_; }
    // Re-parents keeping the local position (null: becomes a root).
    void SetParent(GameObject* newParent, bool keepWorldPosition = false);
    const OwnedList<GameObject>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Direct child by name, or a path "a/b/c" of children; null when absent.
    GameObject* Find(const std::string& path) const;
    GameObject* root();

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    // The first component that is a T, or null. The answers are kept by type until a
    // component comes or goes: game code asks the same few questions of the same objects
    // every frame, and a fresh answer tries a dynamic_cast on each component in turn.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const FoundComponent& f : found_)
            if (f.type == type) return static_cast<T*>(f.component);
        T* first = nullptr;
        for (auto& c : components_)
            if ((first = CastTo<T>(c.get()))) break;
        found_[nextFound_] = {type, first};
        nextFound_ = (nextFound_ + 1) % found_.size();
        return first;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = CastTo<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive children included.
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = CastTo<T>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const OwnedList<Component>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class PhysicsSystem;
    Component& Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool wasActive);
    // The list of components changed: every kept GetComponent answer goes, and the
    // areas here are placed again (they count the components that hear their reports).
    void ForgetFoundComponents() const {
        found_ = {};
        if (areas_) PlaceOwnAreasAgain();
    }
    // Something the trigger areas on this object and below it are placed from changed
    // (pose, parent, activity, enabling, components, destruction): the next physics step
    // places them again, and only them. Free on the many objects with no area below.
    void PlaceAreasAgain() const {
        if (areasBelow_ != 0) PlaceAreasBelowAgain();
    }
    void PlaceAreasBelowAgain() const;
    void PlaceOwnAreasAgain() const;  // what changed concerns the areas on this object only
    // Recomputes activeInHierarchy here and below after activeSelf or the parent changed.
    void RefreshActiveInHierarchy();

    World& world_;
    int layer_ = Layers::Default;
    Transform transform_{*this};
    GameObject* parent_ = nullptr;
    OwnedList<GameObject> children_;
    OwnedList<Component> components_;
    struct FoundComponent {
        const std::type_info* type = nullptr;
        void* component = nullptr;  // the T* GetComponent<T> gave
    };
    mutable std::array<FoundComponent, 4> found_{};
    mutable uint8_t nextFound_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool dontDestroyOnLoad_ = false;
    // Kept by the physics: the registered trigger areas on this object (linked through
    // the areas), and how many there are on it and below it.
    TriggerArea* areas_ = nullptr;
    uint32_t areasBelow_ = 0;
};

inline void Transform::Changed() {
    Moved();
    owner_.PlaceAreasAgain();
}

}  // namespace engine
