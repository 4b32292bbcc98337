#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Keys.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Widgets.h"

namespace engine {

class World;

// Pointer routing, the first step of every frame: the events the backend (or a
// test, or a bot) pushed into pointer() since the last frame are delivered in order
// to the widgets' handlers (see PointerHandlers.h). Then the widget under the pointer
// is looked up again, so widgets moving under a still pointer get enter and exit. A
// pointer that has left (PointerEvent::Kind::Leave) is not looked up at all.
class UISystem {
public:
    // A press turns into a drag once the pointer has moved this far (reference pixels).
    static constexpr float kDragThreshold = 10;

    explicit UISystem(World& world) : world_(world) {}

    PointerQueue& pointer() { return queue_; }
    void RoutePointer();
    // Key presses, routed right after the pointer (see Keys.h for who hears them).
    KeyQueue& keys() { return keys_; }
    void RouteKeys();

    // Called at the start of every routing with the events about to be delivered (often
    // none): how a recorder sees exactly what each frame received. One at a time; an
    // empty function removes it.
    using RouteObserver = std::function<void(const std::vector<PointerEvent>&)>;
    void SetRouteObserver(RouteObserver observer) { observer_ = std::move(observer); }

    // Where the pointer stands between frames (what it hovers and pressed belongs to the
    // scene and is not part of it): kept with a replay and put back before it plays.
    struct PointerState {
        bool known = false;
        bool down = false;
        bool dragging = false;
        Vec2 position;
        Vec2 pressPosition;
    };
    PointerState GetPointerState() const { return {known_, down_, dragging_, position_, pressPosition_}; }
    void SetPointerState(const PointerState& state);

    // As of the last routing.
    Widget* WidgetUnderPointer() const { return hovered_.get(); }
    GameObject* ObjectUnderPointer() const;
    Vec2 pointerPosition() const { return position_; }
    bool pointerKnown() const { return known_; }  // false before the first event and after a Leave
    bool pointerDown() const { return down_; }
    bool dragging() const { return dragging_; }

    // The topmost raycast-target widget at a screen position, now.
    Widget* WidgetAt(Vec2 screen);

    // Every drawn widget of the active canvases, back to front, with its clipping.
    struct PlacedWidget {
        Widget* widget = nullptr;
        WidgetPlacement where;
        bool clipped = false;
        ScreenRect clip;
    };
    std::vector<PlacedWidget> LayoutWidgets();
    // Appends the canvases' draw commands (the UI part of BuildDrawList).
    void AppendCanvases(DrawList& out);

private:
    friend class Canvas;
    // The outermost active canvases in drawing order (sorting order, then hierarchy).
    std::vector<const Canvas*> SortedRoots() const;
    void Handle(const PointerEvent& e);
    void Leave();
    void Hover(GameObject* target);
    bool Hovering(const GameObject* target) const;  // hoverChain_ is target's, every one still there
    void MaybeBeginDrag();
    PointerEventData EventData() const;

    World& world_;
    std::vector<Canvas*> canvases_;  // enabled canvases on active objects
    PointerQueue queue_;
    KeyQueue keys_;
    RouteObserver observer_;
    bool known_ = false;
    Vec2 position_;
    Vec2 delta_;
    Ref<Widget> hovered_;
    std::vector<Ref<GameObject>> hoverChain_;  // the hovered object and its parents
    bool down_ = false;
    bool dragging_ = false;
    Vec2 pressPosition_;
    Ref<GameObject> pressTarget_;
    Ref<GameObject> clickTarget_;
    Ref<GameObject> dragTarget_;
};

}  // namespace engine
