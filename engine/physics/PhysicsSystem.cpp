#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

using Report = TriggerDetector::Report;
constexpr int kMaxDepth = 8;

// Active, and neither it nor an ancestor is being destroyed.
bool Live(const GameObject& object) {
    for (const GameObject* g = &object; g; g = g->parent())
        if (!g->activeSelf() || g->IsDestroying()) return false;
    return true;
}

// As Transform: a rotation near 180 degrees about y mirrors x.
float MirrorSign(float rotationY) {
    if (rotationY == 0) return 1;
    if (rotationY == 180 || rotationY == -180) return -1;
    const float r = std::fmod(std::fabs(rotationY), 360.0f);
    return std::fabs(r - 180.0f) < 90.0f ? -1.0f : 1.0f;
}

// An object's world frame: world = origin + (x * fx, y * fy).
struct Frame {
    Vec2 origin;
    float fx = 1, fy = 1;
};

// An object's world frame, from the pose its transform keeps between moves: the
// parents of a unit's areas are asked once a frame, and the containers above a
// walking unit not at all.
Frame FrameOf(const GameObject& object) {
    const WorldPose pose = object.transform().worldPose();
    return {pose.position, pose.xFactor, pose.yFactor};
}

uint32_t OrderKey(const Component& c) {
    if (c.creationIndex() > std::numeric_limits<uint32_t>::max())
        throw EngineError("physics: more than 2^32 components were created; the report order key overflows");
    return static_cast<uint32_t>(c.creationIndex());
}

// The area itself hears nothing, so an object whose only component is the area costs
// no call. Tells whether a component may still hear this kind of report: one left at
// its do-nothing hook hears it no more once called.
template <class Hook>
bool DeliverTo(TriggerArea& self, Component::TriggerHook kind, const Hook& hook) {
    // Hooks may add components to this object: the vector may grow, never shrink
    // (destruction waits for the end of the frame), so indices stay valid.
    const auto& components = self.gameObject().components();
    const size_t count = components.size();
    bool heard = false;
    for (size_t i = 0; i < count; ++i) {
        Component& c = *components[i];
        if (&c == &self || !c.MayHear(kind)) continue;
        hook(c);
        heard |= c.MayHear(kind);
    }
    return heard;
}

Component::TriggerHook HookOf(Report kind) {
    switch (kind) {
        case Report::Enter:
            return Component::kEnterHook;
        case Report::Stay:
            return Component::kStayHook;
        case Report::Exit:
            break;
    }
    return Component::kExitHook;
}

bool Deliver(Report kind, TriggerArea& self, TriggerArea& other) {
    switch (kind) {
        case Report::Enter:
            return DeliverTo(self, Component::kEnterHook, [&](Component& c) { c.OnTriggerEnter2D(other); });
        case Report::Stay:
            return DeliverTo(self, Component::kStayHook, [&](Component& c) { c.OnTriggerStay2D(other); });
        case Report::Exit:
            break;
    }
    return DeliverTo(self, Component::kExitHook, [&](Component& c) { c.OnTriggerExit2D(other); });
}

}  // namespace

WorldShape TriggerArea::worldShape() const {
    const Frame f = FrameOf(gameObject());
    return Place(f.origin + Vec2{offset_.x * f.fx, offset_.y * f.fy}, f.fx, f.fy);
}

PhysicsSystem::PhysicsSystem(World&) {
    for (int layer = 0; layer < TriggerDetector::kLayers; ++layer)
        detector_.SetLayerCollision(Layers::BeyondBattle, layer, false);
}

PhysicsSystem::~PhysicsSystem() {
    // The objects that outlive us stop telling us of their changes.
    for (TriggerArea* a : areas_) {
        if (!a) continue;
        a->system_ = nullptr;
        for (GameObject* g = &a->gameObject(); g; g = g->parent_) {
            g->areas_ = nullptr;
            g->areasBelow_ = 0;
        }
    }
    for (Rigidbody2D* b : bodies_) b->system_ = nullptr;
}

// ---- registration ----

void PhysicsSystem::Add(TriggerArea& area) {
    if (area.system_) return;
    TriggerDetector::Proxy idle;
    idle.active = false;
    const auto handle = detector_.Add(OrderKey(area), idle);
    if (byHandle_.size() <= handle) byHandle_.resize(handle + 1, nullptr);
    byHandle_[handle] = &area;
    area.handle_ = handle;
    area.system_ = this;
    area.link_ = {};
    area.placed_ = false;
    GameObject& object = area.gameObject();
    area.nextOnObject_ = object.areas_;
    object.areas_ = &area;
    for (GameObject* g = &object; g; g = g->parent_) ++g->areasBelow_;
    Queue(area);
    // In creation order, so that the areas of one object, and of one unit, come one
    // after another in Sync and share their walk up the tree. Areas mostly wake in
    // the order they were made: nearly always an append.
    const uint64_t key = area.creationIndex();
    size_t at = areas_.size();
    while (at > 0 && (!areas_[at - 1] || areas_[at - 1]->creationIndex() > key)) --at;
    areas_.insert(areas_.begin() + static_cast<long>(at), &area);
    for (size_t i = at; i < areas_.size(); ++i)
        if (areas_[i]) areas_[i]->index_ = i;
}

void PhysicsSystem::Remove(TriggerArea& area, bool notify) {
    if (area.system_ != this) return;
    if (notify) EndPairsOf(area);
    GameObject& object = area.gameObject();
    TriggerArea** at = &object.areas_;
    while (*at != &area) at = &(*at)->nextOnObject_;
    *at = area.nextOnObject_;
    for (GameObject* g = &object; g; g = g->parent_) --g->areasBelow_;
    if (area.queuedAt_ != TriggerArea::kNotQueued) {
        queue_[area.queuedAt_] = nullptr;
        area.queuedAt_ = TriggerArea::kNotQueued;
    }
    detector_.Remove(area.handle_);
    byHandle_[area.handle_] = nullptr;
    areas_[area.index_] = nullptr;  // the gap closes at the next sync
    ++gaps_;
    area.system_ = nullptr;
    area.handle_ = TriggerDetector::kNone;
}

void PhysicsSystem::Add(Rigidbody2D& body) {
    if (body.system_) return;
    body.system_ = this;
    body.index_ = bodies_.size();
    body.placedDynamic_ = body.isDynamic();
    bodies_.push_back(&body);
    ForgetBodyLinks(body, true);
    body.gameObject().PlaceAreasAgain();
}

void PhysicsSystem::Remove(Rigidbody2D& body) {
    if (body.system_ != this) return;
    Rigidbody2D* last = bodies_.back();
    bodies_[body.index_] = last;
    last->index_ = body.index_;
    bodies_.pop_back();
    body.system_ = nullptr;
    ForgetBodyLinks(body, false);
    body.gameObject().PlaceAreasAgain();
}

void PhysicsSystem::Queue(TriggerArea& area) {
    if (area.queuedAt_ != TriggerArea::kNotQueued) return;
    area.queuedAt_ = queue_.size();
    queue_.push_back(&area);
}

// Visits the registered areas on the object and below it, going down only where the
// counts say there are some.
template <class Visit>
void PhysicsSystem::ForEachAreaBelow(const GameObject& object, const Visit& visit) {
    for (TriggerArea* a = object.areas_; a; a = a->nextOnObject_) visit(*a);
    for (const auto& child : object.children()) {
        if (child->areasBelow_ == 0) continue;
        // Mostly a child's areas are all on the child itself (a unit's hit box and
        // perception areas): then its own children are not looked at.
        uint32_t own = 0;
        for (TriggerArea* a = child->areas_; a; a = a->nextOnObject_, ++own) visit(*a);
        if (own == child->areasBelow_) continue;
        for (const auto& grandchild : child->children())
            if (grandchild->areasBelow_ != 0) ForEachAreaBelow(*grandchild, visit);
    }
}

void PhysicsSystem::PlaceOwnAgain(const GameObject& object) {
    for (TriggerArea* a = object.areas_; a; a = a->nextOnObject_) Queue(*a);
}

void PhysicsSystem::PlaceAgain(const GameObject& object) {
    ForEachAreaBelow(object, [this](TriggerArea& a) { Queue(a); });
}

// The objects above the areas below changed: their body links are worked out anew. So
// a valid link always names the objects above its area as they are, and a body that
// comes or goes concerns only the areas below it.
void PhysicsSystem::ChangedParents(const GameObject& object) {
    ForEachAreaBelow(object, [this](TriggerArea& a) {
        a.link_.valid = false;
        Queue(a);
    });
}

// The areas whose body may change with this one, all on its object or below: a coming
// body takes those linked to a body above it or to none; a going body leaves those it
// held. The others keep their links (spikes and blasts come and go all battle long).
void PhysicsSystem::ForgetBodyLinks(const Rigidbody2D& body, bool coming) {
    const GameObject* object = &body.gameObject();
    ForEachAreaBelow(*object, [&](TriggerArea& area) {
        TriggerArea::BodyLink& link = area.link_;
        if (!link.valid) return;
        if (coming)
            link.valid = std::find(link.chain.begin(), link.chain.begin() + link.length, object) ==
                         link.chain.begin() + link.length;
        else
            link.valid = link.body != &body;
    });
}

// A destroyed area's pairs end now: whoever heard the enter hears the exit, and
// nobody hears of the area again.
void PhysicsSystem::EndPairsOf(TriggerArea& area) {
    const auto h = area.handle_;
    auto endPair = [&](TriggerDetector::Handle a, TriggerDetector::Handle b, uint8_t heard) {
        const bool areaIsA = a == h;
        TriggerArea* partner = byHandle_[areaIsA ? b : a];
        const uint8_t partnerBit = areaIsA ? kHeardByB : kHeardByA;
        if (partner && (heard & partnerBit) && Live(partner->gameObject())) Deliver(Report::Exit, *partner, area);
    };
    // A copy: the exit hooks may add areas. Its storage is taken from the last call and
    // given back; a call from an exit hook meanwhile makes its own.
    std::vector<TriggerDetector::PairOf> ending = std::move(endingScratch_);
    detector_.PairsOf(h, ending);
    for (const auto& pair : ending) {
        detector_.SetTag(pair.pair, 0);
        endPair(pair.a, pair.b, pair.tag);
    }
    endingScratch_ = std::move(ending);
    // Destroyed in the middle of the reports (a scene loaded from a hook): exits not
    // yet delivered are delivered now, since the area will be gone when their turn comes.
    if (reporting_) {
        const auto& events = detector_.events();
        for (size_t i = cursor_ + 1; i < events.size(); ++i) {
            const auto& e = events[i];
            if (e.kind == Report::Exit && (e.a == h || e.b == h)) endPair(e.a, e.b, e.tag);
        }
    }
}

// ---- the step ----

void PhysicsSystem::Step(float dt) {
    if (reporting_) throw EngineError("PhysicsSystem::Step called from a trigger report");
    if (!(dt > 0)) return;
    Integrate(dt);
    Sync();
    detector_.Detect();
    Report();
}

void PhysicsSystem::Integrate(float dt) {
    for (Rigidbody2D* body : bodies_) {
        // The body type is a plain field the game sets: a change is seen here, where every
        // body is looked at anyway, and its areas are placed again.
        if (body->isDynamic() != body->placedDynamic_) {
            body->placedDynamic_ = body->isDynamic();
            body->gameObject().PlaceAreasAgain();
        }
        if (!body->isDynamic() || !body->enabled() || (body->velocity.x == 0 && body->velocity.y == 0)) continue;
        GameObject& g = body->gameObject();
        if (!Live(g)) continue;
        Transform& t = g.transform();
        if (!g.parent())
            t.SetLocalPosition(t.localPosition() + body->velocity * dt);
        else
            t.SetPosition(t.position() + body->velocity * dt);
    }
}

namespace {

// The parent of the areas being placed: its ancestors, whether they are all active
// and not being destroyed, and its world frame. The areas of one object come one
// after another, so they share one walk up the tree.
struct ParentView {
    bool valid = false;
    const GameObject* parent = nullptr;
    const GameObject* chain[kMaxDepth - 1] = {};  // parent, grandparent, ... root
    int depth = 0;
    bool live = true, deep = false;
    Frame frame;

    void Take(const GameObject* of) {
        if (valid && parent == of) return;
        valid = true;
        parent = of;
        depth = 0;
        live = true;
        deep = false;
        for (const GameObject* g = parent; g; g = g->parent()) {
            if (!g->activeSelf() || g->IsDestroying()) {
                live = false;
                break;
            }
            if (depth < kMaxDepth - 1)
                chain[depth++] = g;
            else
                deep = true;
        }
        if (live && parent) frame = FrameOf(*parent);
    }
};

}  // namespace

void PhysicsSystem::Sync() {
    if (hearers_.size() < byHandle_.size()) {
        hearers_.resize(byHandle_.size());
        takesPart_.resize(byHandle_.size());
        deaf_.resize(byHandle_.size());
    }
    if (gaps_ > 0) {
        std::erase(areas_, nullptr);
        for (size_t i = 0; i < areas_.size(); ++i) areas_[i]->index_ = i;
        gaps_ = 0;
    }
    if (placeEveryArea_) {
        // Every area, in creation order.
        for (TriggerArea* area : queue_)
            if (area) area->queuedAt_ = TriggerArea::kNotQueued;
        queue_.clear();
        for (TriggerArea* area : areas_) Queue(*area);
    }
    ParentView view;
    // Fills the proxy (the detector's, whose shape stays while nothing moved it) and tells
    // whether the area takes part now. A lambda, so that it is compiled into the loop below:
    // it runs for every area placed.
    auto place = [&view](TriggerArea& area, TriggerDetector::Proxy& proxy) -> bool {
        if (!area.enabled()) return false;
        const GameObject& object = area.gameObject();
        if (!object.activeSelf() || object.IsDestroying()) return false;
        const GameObject* parent = object.parent();
        view.Take(parent);
        if (!view.live) return false;
        const int depth = view.depth + 1;
        auto chainAt = [&](int k) { return k == 0 ? &object : view.chain[k - 1]; };

        // The object's frame and its parent's as the shape was last worked out: then no
        // object up the tree moved or changed parents since (the parent's pose was known
        // then, asked for by the walk above).
        const Transform& t = object.transform();
        const uint32_t parentChanges = parent ? parent->transform().poseChanges() : 0;
        const bool poseKept =
            area.placed_ && area.placedAt_ == t.poseChanges() && area.placedParentAt_ == parentChanges;

        // The body, from the cached link: a valid one names the objects above the area as
        // they are (a change of parents, or a body that comes or goes, forgets it).
        auto& link = area.link_;
        if (!link.valid) {
            link = {};
            if (view.deep) {
                link.body = object.GetComponentInParent<Rigidbody2D>();
                if (link.body) link.bodyKey = OrderKey(*link.body);
            } else {
                link.valid = true;
                link.length = depth;
                for (int k = 0; k < depth; ++k) {
                    link.chain[k] = chainAt(k);
                    if (auto* b = chainAt(k)->GetComponent<Rigidbody2D>()) {
                        link.body = b;
                        link.bodyKey = OrderKey(*b);
                        link.length = k + 1;
                        break;
                    }
                }
            }
        }
        Rigidbody2D* body = link.body;
        if (body && !body->enabled()) return false;

        // The shape is worked out again only when the object's pose, or the area's offset or
        // size, changed since it was last: a standing crowd keeps its shapes.
        if (!poseKept) {
            // The object's frame on top of its parent's, the products Transform takes.
            const Vec2 local = t.localPosition();
            const float ownX = t.localScale().x * MirrorSign(t.localRotationY()), ownY = t.localScale().y;
            Frame f{local, ownX, ownY};
            if (parent) {
                f.origin = view.frame.origin + Vec2{local.x * view.frame.fx, local.y * view.frame.fy};
                f.fx = view.frame.fx * ownX;
                f.fy = view.frame.fy * ownY;
            }
            proxy.shape = area.Place(f.origin + Vec2{area.offset_.x * f.fx, area.offset_.y * f.fy}, f.fx, f.fy);
            area.placedAt_ = t.poseChanges();
            area.placedParentAt_ = parentChanges;
            area.placed_ = proxy.shape == proxy.shape;  // not for a shape that is not a number
        }
        proxy.body = body ? link.bodyKey : 0;
        proxy.dynamic = body && body->isDynamic();
        proxy.layer = object.layer();
        proxy.categoryBits = area.categoryBits_;
        proxy.maskBits = area.maskBits_;
        return true;
    };
    // The areas lie all over the heap and each costs a wait for memory: ask for the
    // ones a few places ahead while this one is placed.
    constexpr size_t kAhead = 4;
    keep_.clear();
    for (size_t i = 0; i < queue_.size(); ++i) {
        if (i + kAhead < queue_.size()) __builtin_prefetch(queue_[i + kAhead]);
        TriggerArea* area = queue_[i];
        if (!area) continue;  // gone since it was queued
        area->queuedAt_ = TriggerArea::kNotQueued;
        const auto h = area->handle_;
        TriggerDetector::Proxy proxy = detector_.proxy(h);
        takesPart_[h] = place(*area, proxy);
        proxy.active = takesPart_[h] != 0;
        hearers_[h] = static_cast<uint32_t>(area->gameObject().components().size() - 1);
        deaf_[h] = 0;
        proxy.stays = area->stayReports_ && hearers_[h] > 0;
        // A shape that is not a number never equals the last one: the detector takes
        // it up at every step, so it is handed over at every step.
        if (!(proxy == proxy)) keep_.push_back(area);
        detector_.Update(h, proxy);
    }
    queue_.clear();
    for (TriggerArea* area : keep_) Queue(*area);
}

bool PhysicsSystem::TakesPart(const TriggerArea& area) const {
    return area.system_ == this && area.enabled() && Live(area.gameObject());
}

void PhysicsSystem::Report() {
    struct Reporting {
        bool& flag;
        explicit Reporting(bool& f) : flag(f) { flag = true; }
        ~Reporting() { flag = false; }
    } reporting(reporting_);

    // Who takes part and who hears are what the sync found, for an area not queued to
    // be placed again since: whatever a hook does that could change them (destroying,
    // deactivating, disabling, adding components) queues the areas concerned. Those are
    // asked afresh.
    auto synced = [&](TriggerDetector::Handle h) { return byHandle_[h]->queuedAt_ == TriggerArea::kNotQueued; };
    auto takesPart = [&](TriggerDetector::Handle h) {
        return synced(h) ? takesPart_[h] != 0 : TakesPart(*byHandle_[h]);
    };
    // Nobody but the area on that object, or none left that hears this kind of report
    // (what the last delivery of that kind found).
    auto deaf = [&](TriggerDetector::Handle h, Component::TriggerHook hook) {
        return (hearers_[h] == 0 || (deaf_[h] & hook) != 0) && synced(h);
    };
    auto deliver = [&](TriggerDetector::Report kind, TriggerDetector::Handle self, TriggerDetector::Handle other) {
        const Component::TriggerHook hook = HookOf(kind);
        if (deaf(self, hook)) return;
        if (!Deliver(kind, *byHandle_[self], *byHandle_[other])) deaf_[self] |= hook;
    };

    const auto& events = detector_.events();
    for (cursor_ = 0; cursor_ < events.size(); ++cursor_) {
        const auto e = events[cursor_];
        if (!byHandle_[e.a] || !byHandle_[e.b]) continue;
        // A pair that nobody hears costs only its tag (both areas of a new pair took part
        // in this step's sync).
        if (const auto hook = HookOf(e.kind); deaf(e.a, hook) && deaf(e.b, hook)) {
            if (e.kind == Report::Enter) detector_.SetTag(e.pair, kHeardByA | kHeardByB);
            continue;
        }
        if (e.kind == Report::Exit) {
            if ((e.tag & kHeardByA) && !deaf(e.a, Component::kExitHook) && Live(byHandle_[e.a]->gameObject()))
                deliver(Report::Exit, e.a, e.b);
            if (byHandle_[e.a] && byHandle_[e.b] && (e.tag & kHeardByB) && !deaf(e.b, Component::kExitHook) &&
                Live(byHandle_[e.b]->gameObject()))
                deliver(Report::Exit, e.b, e.a);
            continue;
        }
        // Enter and stay, to the first area's side, then the other's: both areas must
        // still take part; a stay goes only to a side that heard the enter.
        const bool enter = e.kind == Report::Enter;
        for (const auto& [self, other, bit] : {std::tuple{e.a, e.b, kHeardByA}, std::tuple{e.b, e.a, kHeardByB}}) {
            if (!byHandle_[self] || !byHandle_[other]) continue;
            if (!enter && (!(detector_.tag(e.pair) & bit) || !byHandle_[self]->stayReports_)) continue;
            if (!takesPart(self) || !takesPart(other)) continue;
            if (enter) detector_.SetTag(e.pair, detector_.tag(e.pair) | bit);
            deliver(e.kind, self, other);
        }
    }
}

}  // namespace engine
