#include "engine/ui/UISystem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/World.h"

namespace engine {

namespace {

// The enabled components of an active object that implement I.
template <class I>
std::vector<Ref<Component>> HandlersOn(const GameObject& g) {
    std::vector<Ref<Component>> out;
    if (!g.activeInHierarchy()) return out;
    for (const auto& c : g.components())
        if (c->enabled() && CastTo<I>(c.get())) out.emplace_back(c.get());
    return out;
}

// Whether HandlersOn<I> would find any, without making the list.
template <class I>
bool HasHandler(const GameObject& g) {
    if (!g.activeInHierarchy()) return false;
    for (const auto& c : g.components())
        if (c->enabled() && CastTo<I>(c.get())) return true;
    return false;
}

template <class I>
GameObject* NearestWith(GameObject* from) {
    for (GameObject* g = from; g; g = g->parent())
        if (HasHandler<I>(*g)) return g;
    return nullptr;
}

GameObject* NearestDragTarget(GameObject* from) {
    for (GameObject* g = from; g; g = g->parent())
        if (HasHandler<IBeginDragHandler>(*g) || HasHandler<IDragHandler>(*g) || HasHandler<IEndDragHandler>(*g))
            return g;
    return nullptr;
}

// Delivers to every handler of I on the target; each is checked again right before
// its call, since an earlier handler may have switched it off or destroyed it.
template <class I, class Call>
void Send(const Ref<GameObject>& target, Call call) {
    if (!target) return;
    for (const Ref<Component>& ref : HandlersOn<I>(*target)) {
        Component* c = ref.get();
        if (c && c->isActiveAndEnabled()) try {
                call(*CastTo<I>(c));
            } catch (...) {
                c->world().NoteFault(*c, "a pointer handler");
                throw;
            }
    }
}

// The sibling indexes from the root down: the hierarchy order of an object.
std::vector<int> HierarchyPath(const GameObject& g) {
    std::vector<int> path;
    for (const GameObject* p = &g; p; p = p->parent()) path.push_back(p->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

bool HasCanvasAbove(const GameObject& g) {
    for (const GameObject* p = g.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

// What a component is to the layout. A dynamic_cast walks the class tree (comparing
// type names) and the layout would ask it of every component of every canvas each
// time, so the answer is kept per dynamic type. The plain casts then land where
// dynamic_cast would: a component has a single Component base (the world holds it by
// that base), which is the one inside its Widget or Button.
struct LayoutRoles {
    Widget* widget = nullptr;
    const Button* button = nullptr;
    const ScrollList* list = nullptr;
};

struct KnownRoles {
    const std::type_info* type = nullptr;
    bool widget = false, button = false, list = false;
};

// Asked for every component the pointer's walk and the layout meet, of a handful of
// types: the answers are kept by the type's identity (its address), the recent ones in
// a small table in front of the hash look-up. The table is read inline; a type not in
// it is looked up (and the first time worked out) out of line.
std::array<KnownRoles, 64> recentRoles{};

const KnownRoles& LookUpRoles(Component& c, KnownRoles& slot) {
    static std::unordered_map<const std::type_info*, KnownRoles> all;
    const std::type_info* type = &typeid(c);
    const auto [it, added] = all.try_emplace(type);
    if (added)
        it->second = {type, dynamic_cast<Widget*>(&c) != nullptr, dynamic_cast<Button*>(&c) != nullptr,
                      dynamic_cast<ScrollList*>(&c) != nullptr};
    slot = it->second;
    return slot;
}

inline const KnownRoles& KnownRolesOf(Component& c) {
    const std::type_info* type = &typeid(c);
    KnownRoles& slot = recentRoles[(reinterpret_cast<std::uintptr_t>(type) >> 4) % recentRoles.size()];
    return slot.type == type ? slot : LookUpRoles(c, slot);
}

inline LayoutRoles RolesOf(Component& c) {
    const KnownRoles& k = KnownRolesOf(c);
    return {k.widget ? static_cast<Widget*>(&c) : nullptr, k.button ? static_cast<const Button*>(&c) : nullptr,
            k.list ? static_cast<const ScrollList*>(&c) : nullptr};
}

inline Widget* AsWidget(Component& c) { return KnownRolesOf(c).widget ? static_cast<Widget*>(&c) : nullptr; }

inline const ScrollList* AsScrollList(Component& c) {
    return KnownRolesOf(c).list ? static_cast<const ScrollList*>(&c) : nullptr;
}

// Walks a canvas tree in drawing order, working each object's world pose out once
// from its parent's.
struct Collector {
    WorldPose canvas;
    std::vector<UISystem::PlacedWidget>& out;

    void Visit(const GameObject& g, const WorldPose& pose, bool clipped, ScreenRect clip) {
        if (!g.activeSelf()) return;
        const Button* button = nullptr;
        const ScrollList* list = nullptr;
        const size_t first = out.size();
        for (const auto& c : g.components()) {
            const LayoutRoles roles = RolesOf(*c);
            if (!button) button = roles.button;
            if (!list) list = roles.list;
            if (roles.widget && roles.widget->enabled()) out.push_back({roles.widget, {}, clipped, clip});
        }
        // A button anywhere on the object tints its first widget, so place them once all are known.
        for (size_t i = first; i < out.size(); ++i) {
            UISystem::PlacedWidget& p = out[i];
            p.where = p.widget->PlacementAt(canvas, pose, button);
        }
        if (clipped) {  // scrolled out of view
            const auto hidden = [&](const UISystem::PlacedWidget& p) { return clip.Intersect(p.where.rect).w <= 0; };
            out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), hidden), out.end());
        }
        if (list && list->enabled()) {
            const ScreenRect viewport = list->PlacementAt(canvas, pose, button).rect;
            clip = clipped ? clip.Intersect(viewport) : viewport;
            clipped = true;
        }
        for (const auto& child : g.children()) Visit(*child, child->transform().PoseUnder(pose), clipped, clip);
    }
};

// The widget a screen point hits, found without laying the canvas out: Collector's
// walk run backwards (children last to first, then the object's own widgets last to
// first, so what is drawn last is met first), stopping at the first raycast target
// under the point. Every pointer event asks this, and a full layout for each was most
// of what routing the pointer cost. A widget's rectangle does not depend on a button's
// tint, so no button is looked up.
struct HitFinder {
    WorldPose canvas;
    Vec2 point;

    // An object's pose, worked out from its parent's only if something needs it: most
    // objects the walk passes are leaves with no target.
    struct LazyPose {
        const GameObject& g;
        const WorldPose& parent;
        WorldPose pose{};
        bool known = false;
        const WorldPose& Get() {
            if (!known) pose = g.transform().PoseUnder(parent);
            known = true;
            return pose;
        }
    };

    // `own` is g's pose when known (the canvas's).
    Widget* Visit(const GameObject& g, const WorldPose* own, const WorldPose& parent, bool clipped,
                  ScreenRect clip) const {
        if (!g.activeSelf()) return nullptr;
        // Nothing here or below can be hit outside the clip (the clips below lie within it).
        if (clipped && !clip.Contains(point)) return nullptr;
        LazyPose pose{g, parent};
        if (own) {
            pose.pose = *own;
            pose.known = true;
        }
        if (!g.children().empty()) {
            const ScrollList* list = nullptr;
            for (const auto& c : g.components())
                if ((list = AsScrollList(*c))) break;
            bool childClipped = clipped;
            ScreenRect childClip = clip;
            if (list && list->enabled()) {
                const ScreenRect viewport = list->PlacementAt(canvas, pose.Get(), nullptr).rect;
                childClip = clipped ? clip.Intersect(viewport) : viewport;
                childClipped = true;
            }
            const WorldPose& here = pose.Get();
            const auto& children = g.children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                const GameObject& child = **it;
                // Most objects are leaves: looked at here, without a walk of their own.
                if (!child.children().empty()) {
                    if (Widget* hit = Visit(child, nullptr, here, childClipped, childClip)) return hit;
                } else if (child.activeSelf() && (!childClipped || childClip.Contains(point))) {
                    LazyPose leaf{child, here};
                    if (Widget* hit = OwnHit(leaf)) return hit;
                }
            }
        }
        return OwnHit(pose);
    }

    // The topmost of the object's own raycast targets under the point.
    Widget* OwnHit(LazyPose& pose) const {
        const auto& components = pose.g.components();
        for (auto it = components.rbegin(); it != components.rend(); ++it) {
            Widget* w = AsWidget(**it);
            if (w && w->enabled() && w->raycastTarget &&
                w->PlacementAt(canvas, pose.Get(), nullptr).rect.Contains(point))
                return w;
        }
        return nullptr;
    }
};

}  // namespace

std::vector<const Canvas*> UISystem::SortedRoots() const {
    std::vector<const Canvas*> out;
    for (const Canvas* c : canvases_)
        if (!HasCanvasAbove(c->gameObject())) out.push_back(c);
    // Every pointer event asks, and mostly there is one root: the places in the hierarchy,
    // which only break ties of sorting order, are worked out only when there is an order to find.
    if (out.size() < 2) return out;
    struct Root {
        const Canvas* canvas;
        std::vector<int> path;
    };
    std::vector<Root> roots;
    for (const Canvas* c : out) roots.push_back({c, HierarchyPath(c->gameObject())});
    std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.path < b.path;
    });
    for (size_t i = 0; i < roots.size(); ++i) out[i] = roots[i].canvas;
    return out;
}

std::vector<UISystem::PlacedWidget> UISystem::LayoutWidgets() {
    std::vector<PlacedWidget> out;
    for (const Canvas* canvas : SortedRoots()) {
        const WorldPose pose = canvas->transform().worldPose();
        Collector{pose, out}.Visit(canvas->gameObject(), pose, false, {});
    }
    return out;
}

void UISystem::AppendCanvases(DrawList& out) {
    for (const PlacedWidget& p : LayoutWidgets()) {
        const size_t first = out.commands.size();
        p.widget->Draw(p.where, out);
        if (!p.clipped) continue;
        for (size_t i = first; i < out.commands.size(); ++i) {
            DrawCommand& cmd = out.commands[i];
            cmd.clipRect = cmd.clip ? cmd.clipRect.Intersect(p.clip) : p.clip;
            cmd.clip = true;
        }
    }
}

Widget* UISystem::WidgetAt(Vec2 screen) {
    const auto roots = SortedRoots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        const WorldPose pose = (*it)->transform().worldPose();
        if (Widget* hit = HitFinder{pose, screen}.Visit((*it)->gameObject(), &pose, pose, false, {})) return hit;
    }
    return nullptr;
}

GameObject* UISystem::ObjectUnderPointer() const {
    Widget* w = hovered_.get();
    return w ? &w->gameObject() : nullptr;
}

PointerEventData UISystem::EventData() const {
    PointerEventData e;
    e.position = position_;
    e.pressPosition = pressPosition_;
    e.delta = delta_;
    e.dragging = dragging_;
    if (Widget* w = hovered_.get()) e.hovered = &w->gameObject();
    e.pressed = pressTarget_ ? pressTarget_ : clickTarget_;
    return e;
}

void UISystem::SetPointerState(const PointerState& state) {
    known_ = state.known;
    down_ = state.down;
    dragging_ = state.dragging;
    position_ = state.position;
    pressPosition_ = state.pressPosition;
    delta_ = {};
}

void UISystem::RoutePointer() {
    if (observer_) observer_(queue_.events);
    // Headless runs without a pointer, and a lifted touch, cost nothing.
    if (queue_.events.empty() && !known_) return;
    std::vector<PointerEvent> events;
    events.swap(queue_.events);  // handlers may push more: those wait for the next frame
    for (const PointerEvent& e : events) Handle(e);
    if (events.empty()) {
        // A still pointer: widgets may have moved under it, or gone.
        delta_ = {};
        Widget* hit = WidgetAt(position_);
        hovered_ = hit;
        Hover(hit ? &hit->gameObject() : nullptr);
    }
}

void UISystem::RouteKeys() {
    if (keys_.events.empty()) return;
    std::vector<KeyEvent> events;
    events.swap(keys_.events);
    // The listeners in front-to-back order: the outermost canvas's sorting order (objects
    // under none rank below every canvas), then the place in the hierarchy, latest first.
    struct Listener {
        Ref<Component> component;
        bool onCanvas = false;
        int order = 0;
        std::vector<int> path;
    };
    for (const KeyEvent& e : events) {
        std::vector<Listener> listeners;
        world_.ForEachActive<Component>([&](Component& c) {
            if (!CastTo<IKeyDownHandler>(&c)) return;
            Listener l{&c, false, 0, HierarchyPath(c.gameObject())};
            for (const GameObject* g = &c.gameObject(); g; g = g->parent())
                if (const Canvas* canvas = g->GetComponent<Canvas>()) {
                    l.onCanvas = true;
                    l.order = canvas->sortingOrder;
                }
            listeners.push_back(std::move(l));
        });
        std::stable_sort(listeners.begin(), listeners.end(), [](const Listener& a, const Listener& b) {
            if (a.onCanvas != b.onCanvas) return a.onCanvas;
            if (a.order != b.order) return a.order > b.order;
            return a.path > b.path;
        });
        for (const Listener& l : listeners) {
            Component* c = l.component.get();
            if (c && c->isActiveAndEnabled() && CastTo<IKeyDownHandler>(c)->OnKeyDown(e)) break;
        }
    }
}

bool UISystem::Hovering(const GameObject* target) const {
    size_t i = 0;
    for (const GameObject* g = target; g; g = g->parent(), ++i)
        if (i == hoverChain_.size() || hoverChain_[i].get() != g) return false;
    return i == hoverChain_.size();
}

void UISystem::Hover(GameObject* target) {
    // Mostly the pointer stays over the same objects: none is left or entered.
    if (Hovering(target)) return;
    std::vector<Ref<GameObject>> chain;
    for (GameObject* g = target; g; g = g->parent()) chain.emplace_back(g);
    const auto inChain = [](const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& g) {
        return std::find(list.begin(), list.end(), g) != list.end();
    };
    const std::vector<Ref<GameObject>> old = std::move(hoverChain_);
    hoverChain_ = chain;
    const PointerEventData data = EventData();
    for (const Ref<GameObject>& g : old)
        if (g && !inChain(chain, g)) Send<IPointerExitHandler>(g, [&](auto& h) { h.OnPointerExit(data); });
    for (const Ref<GameObject>& g : chain)
        if (!inChain(old, g)) Send<IPointerEnterHandler>(g, [&](auto& h) { h.OnPointerEnter(data); });
}

void UISystem::MaybeBeginDrag() {
    if (!down_ || dragging_ || !dragTarget_) return;
    if ((position_ - pressPosition_).Length() <= kDragThreshold) return;
    dragging_ = true;
    const PointerEventData data = EventData();
    Send<IBeginDragHandler>(dragTarget_, [&](auto& h) { h.OnBeginDrag(data); });
}

void UISystem::Leave() {
    if (!known_) return;
    if (down_) Handle({PointerEvent::Kind::Up, position_});  // a touch lifts where it was
    delta_ = {};
    hovered_ = nullptr;
    Hover(nullptr);
    known_ = false;
}

void UISystem::Handle(const PointerEvent& e) {
    if (e.kind == PointerEvent::Kind::Leave) {
        Leave();
        return;
    }
    delta_ = known_ ? e.position - position_ : Vec2{};
    position_ = e.position;
    known_ = true;
    Widget* hit = WidgetAt(position_);
    hovered_ = hit;
    GameObject* hitObject = hit ? &hit->gameObject() : nullptr;
    Hover(hitObject);

    const bool press = e.kind == PointerEvent::Kind::Down && !down_;
    if (press) {
        down_ = true;
        dragging_ = false;
        pressPosition_ = position_;
        pressTarget_ = NearestWith<IPointerDownHandler>(hitObject);
        clickTarget_ = NearestWith<IPointerClickHandler>(hitObject);
        dragTarget_ = NearestDragTarget(hitObject);
        const PointerEventData data = EventData();
        Send<IPointerDownHandler>(pressTarget_, [&](auto& h) { h.OnPointerDown(data); });
        return;
    }
    if (!down_) return;  // a move with nothing pressed, or a release without a press

    // A move while pressed (a release counts as a last move to where it happened).
    MaybeBeginDrag();
    if (dragging_ && delta_ != Vec2{}) {
        const PointerEventData data = EventData();
        Send<IDragHandler>(dragTarget_, [&](auto& h) { h.OnDrag(data); });
    }
    if (e.kind != PointerEvent::Kind::Up) return;

    const PointerEventData data = EventData();
    Send<IPointerUpHandler>(pressTarget_, [&](auto& h) { h.OnPointerUp(data); });
    if (dragging_) {
        Send<IEndDragHandler>(dragTarget_, [&](auto& h) { h.OnEndDrag(data); });
    } else if (clickTarget_ && NearestWith<IPointerClickHandler>(hitObject) == clickTarget_.get()) {
        Send<IPointerClickHandler>(clickTarget_, [&](auto& h) { h.OnPointerClick(data); });
    }
    down_ = false;
    dragging_ = false;
    pressTarget_ = nullptr;
    clickTarget_ = nullptr;
    dragTarget_ = nullptr;
}

}  // namespace engine
