#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList.h"

namespace engine {

// What a pointer handler is told. Positions are in reference pixels of the
// 1920 x 1080 screen, origin top-left, y down (as the draw list).
struct PointerEventData {
    Vec2 position;            // where the pointer is now
    Vec2 pressPosition;       // where the press began
    Vec2 delta;               // movement since the previous pointer event
    bool dragging = false;    // a drag has begun and not ended
    Ref<GameObject> hovered;  // object of the topmost widget under the pointer (may be null)
    Ref<GameObject> pressed;  // object that received the press (may be null)

    // The position measured from the lower-left corner, y up (1080 - y).
    Vec2 PositionFromBottomLeft() const { return {position.x, kReferenceHeight - position.y}; }
};

// Components implement the events they care about. The widget under the pointer is
// the topmost raycast-target widget whose rectangle holds it; each event goes to the
// nearest object, from that widget's object up through its parents, that has an
// enabled component on an active object implementing the event's interface.
//
// Press and release: OnPointerDown on press, OnPointerUp to the same object on
// release; OnPointerClick when the release is over the object that got the press
// and no drag began. Dragging: once the pointer has moved more than
// UISystem::kDragThreshold pixels while pressed, the nearest object with any drag
// interface gets OnBeginDrag, then OnDrag for every move, and OnEndDrag on release,
// even when the pointer has left it. Enter and exit follow the hovered object and
// its parents.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
