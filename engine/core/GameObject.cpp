/*
 * Keeps the object tree: who owns which children and components, and how poses and activity pass
 * down. World poses are worked out from the parents on demand and kept; a move only marks the kept
 * ones below as unknown. Activity goes the other way and is written to the objects and components
 * below as soon as it changes. SetActive and SetParent settle links and flags first and run
 * component hooks last, so a hook meets a finished tree. Changes of pose, parent, layer or
 * activity also have the physics place the trigger areas concerned again.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace Layers {
namespace {
struct Named {
    int layer;
    const char* name;
};
// Read in both directions: an unknown name throws, while an unknown number only gives "?".
constexpr Named kNames[] = {
    {Default, "Default"}, {UI, "UI"}, {CharacterPrepare, "CharacterPrepare"}, {BeyondBattle, "BeyondBattle"}};
}  // namespace
int FromName(const std::string& name) {
    for (const auto& n : kNames)
        if (name == n.name) return n.layer;
    throw EngineError("unknown layer '" + name + "'");
}
const char* Name(int layer) {
    for (const auto& n : kNames)
        if (layer == n.layer) return n.name;
    return "?";
}
}  // namespace Layers

// ---- Transform: each frame maps local to parent by x' = a*x + tx, y' = b*y + ty. ----

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

namespace {
bool Mirrored(float rotationY) {
    // The turns this game uses, without the division.
    if (rotationY == 0) return false;
    if (rotationY == 180) return true;
    // The sign is dropped and full turns are taken off: -180 and 540 both come to 180 and mirror.
    // So does 100, which is 80 from 180; 90 and 270 do not.
    float r = std::fmod(std::fabs(rotationY), 360.0f);
    return std::fabs(r - 180.0f) < 90.0f;
}
}  // namespace

float Transform::WorldXFactor() const { return worldPose().xFactor; }
float Transform::WorldYFactor() const { return worldPose().yFactor; }

// The same products, in the same order, as folding the factors from the root down.
WorldPose Transform::WorkOutPose() const {
    if (const Transform* p = parent()) {
        pose_ = PoseUnder(p->worldPose());
        // Lets the parent's ForgetPoses come down to this child. Without the mark, the pose kept
        // here would outlive a move of the parent.
        p->childPoseKnown_ = true;
    } else {
        pose_ = {localPosition_, localScale_.x * (Mirrored(localRotationY_) ? -1.0f : 1.0f), localScale_.y};
    }
    poseKnown_ = true;
    return pose_;
}

// Leaves the kept pose alone. With the parent at x 10 and its xFactor -1, a child at local x 2
// lands at 10 + 2 * -1 = 8.
WorldPose Transform::PoseUnder(const WorldPose& parent) const {
    const float own = localScale_.x * (Mirrored(localRotationY_) ? -1.0f : 1.0f);
    return {parent.ToWorld(localPosition_), parent.xFactor * own, parent.yFactor * localScale_.y};
}

void Transform::ForgetPoses() {
    poseKnown_ = false;
    rotationKnown_ = false;
    if (!std::exchange(childPoseKnown_, false)) return;  // no child was asked: none to visit
    for (const auto& child : owner_.children()) child->transform().Moved();
}

Vec2 Transform::TransformPoint(Vec2 local) const { return worldPose().ToWorld(local); }

Vec2 Transform::InverseTransformPoint(Vec2 world) const { return worldPose().ToLocal(world); }

void Transform::SetPosition(Vec2 world) {
    const Transform* p = parent();
    // Along an axis where the parent's factor is 0 the local coordinate becomes 0, whatever was
    // asked for.
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

float Transform::WorkOutRotation() const {
    float r = localRotationY_;
    for (const Transform* p = parent(); p; p = p->parent()) r += p->localRotationY_;
    if (r < 0 || r >= 360) {  // (in range already, it is what the division would give)
        r = std::fmod(r, 360.0f);
        if (r < 0) r += 360.0f;
    }
    worldPose();  // known from here on, so that what changes it forgets the rotation too
    rotation_ = r;
    rotationKnown_ = true;
    return r;
}

// The difference is stored without wrapping: facing 0 under a parent at 180 gives a local -180,
// which mirrors just as 180 does and undoes the parent's mirroring.
void Transform::SetRotationY(float worldDegrees) {
    const Transform* p = parent();
    SetLocalRotationY(worldDegrees - (p ? p->rotationY() : 0.0f));
}

// Leaves rotation out, unlike WorldXFactor: a root with x scale 2 turned by 180 has a lossy x
// scale of 2 but an x factor of -2.
Vec2 Transform::lossyScale() const {
    const Transform* p = parent();
    if (!p) return localScale_;
    const Vec2 ps = p->lossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y};
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name_) : name(std::move(name_)), world_(world) {}

GameObject::~GameObject() {
    // Children first, then our components, newest first.
    children_.clear();
    while (!components_.empty()) {
        found_ = {};  // a destructor may ask for the components still here
        components_.pop_back();
    }
    found_ = {};
}

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    PlaceOwnAreasAgain();
}

void GameObject::PlaceAreasBelowAgain() const { world_.physics().PlaceAgain(*this); }

void GameObject::PlaceOwnAreasAgain() const {
    if (areas_) world_.physics().PlaceOwnAgain(*this);
}

void GameObject::RefreshActiveInHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // then nothing below changes either
    activeInHierarchy_ = now;
    for (auto& c : components_) c->ownerActive_ = now;
    for (auto& child : children_) child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before activeSelf_ changes, for PropagateActive to compare with. Under an inactive
    // parent it is false before and after, so no hook runs.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    PlaceAreasAgain();
    RefreshActiveInHierarchy();
    PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
    const bool now = activeInHierarchy();
    if (now == wasActive) return;
    if (now) {
        world_.Awaken(*this);
    } else {
        // Deactivation: OnDisable and routines stop, deepest objects last.
        std::vector<Component*> all;
        // The walk over children and components ends before the first OnDisable, which may change
        // those lists. It also picks up objects that were inactive already; enableCalled_ keeps
        // OnDisable from those without an OnEnable to match.
        GetComponentsInChildren<Component>(all);
        for (Component* c : all) {
            c->StopAllRoutines();
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    }
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    // Starts at newParent itself, so parenting an object to itself throws too; null skips the loop
    // and makes a root.
    for (GameObject* g = newParent; g; g = g->parent_)
        if (g == this) throw EngineError("SetParent: '" + name + "' cannot become its own descendant");
    // Position and activity are read while the old parent still counts.
    const Vec2 worldPos = transform_.position();
    const bool was = activeInHierarchy();
    auto& from = parent_ ? parent_->children_ : world_.roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    // Ownership has to leave the list before the erase, which would otherwise destroy this object
    // and everything below it.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    // The areas below move with the object: their counts leave the old parents for the new.
    for (GameObject* g = parent_; g && areasBelow_; g = g->parent_) g->areasBelow_ -= areasBelow_;
    // A parent common to both places loses and regains the same number, so its count ends
    // unchanged.
    for (GameObject* g = newParent; g && areasBelow_; g = g->parent_) g->areasBelow_ += areasBelow_;
    parent_ = newParent;
    transform_.Moved();
    if (areasBelow_ != 0) world_.physics().ChangedParents(*this);
    (newParent ? newParent->children_ : world_.roots_).push_back(std::move(self));
    RefreshActiveInHierarchy();
    // Converts through the new parent, so it has to follow the change of link. Local scale and
    // rotation stay as they were, and their world values may differ.
    if (keepWorldPosition) transform_.SetPosition(worldPos);
    PropagateActive(was);
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

int GameObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_.roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_.roots_;
    const int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    // The index counts places after the removal: in A B C D, moving A to 2 leaves B C D and then
    // gives B C A D. The clamp to size - 1 thus still allows the end.
    list.insert(list.begin() + index, std::move(self));
}

GameObject* GameObject::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (auto& ch : children_) {
        if (ch->name != head) continue;
        if (slash == std::string::npos) return ch.get();
        // Siblings may share a name: when the first "a" has no "b" below it, "a/b" goes on to the
        // next "a".
        if (GameObject* found = ch->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* GameObject::root() {
    GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.ownerActive_ = activeInHierarchy_;
    components_.push_back(std::move(component));
    // Kept answers include null ones, so a type asked for in vain before would stay missing after
    // its component arrived.
    ForgetFoundComponents();
    world_.Register(c);
    return c;
}

}  // namespace engine
