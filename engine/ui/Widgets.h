#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Button;
class SettingsReader;

// The root of a screen-space UI tree. Its frame has its origin at the centre of the
// 1920 x 1080 reference screen, x to the right and y up, in reference pixels: a
// widget's centre is its Transform position in that frame (local positions of the
// widgets below it, scaled by their parents' scales). Canvases draw on top of the
// world, ordered by sortingOrder and then by hierarchy order; a canvas below another
// canvas is part of that one. Settings: "sortingOrder".
class Canvas : public Component {
public:
    int sortingOrder = 0;

    // Maps a screen position (reference pixels, y down) into the local frame of
    // `frame`, an object below this canvas (for placing a widget under the pointer).
    Vec2 ScreenToLocal(const Transform& frame, Vec2 screen) const;
    Vec2 LocalToScreen(const Transform& frame, Vec2 local) const;

    void Configure(const nlohmann::ordered_json& settings) override;
    // The UI system keeps the canvases that are on.
    void OnEnable() override;
    void OnDisable() override;
};

// Where a widget lands on screen in this frame.
struct WidgetPlacement {
    ScreenRect rect;              // reference pixels, y down
    bool mirrored = false;        // the widget's x factor relative to its canvas is negative
    Color tint = Color::White();  // state colour of a Button on the same object
};

// A rectangle on a canvas: centred on its object's position, `size` reference pixels
// large (times the scales of its object and parents below the canvas). Only widgets
// of active objects under a canvas, and enabled themselves, are drawn and hit.
// Common settings: "size" [w, h], "raycastTarget".
class Widget : public Component {
public:
    Vec2 size{100, 100};
    bool raycastTarget = true;  // may be the widget under the pointer

    // The nearest canvas above (or on) this widget's object; null when there is none.
    Canvas* canvas() const;
    // The widget's current screen rectangle; empty when it is under no canvas.
    std::optional<WidgetPlacement> Placement() const;
    // The same for known world poses of the outermost canvas and of this widget's
    // object; `button` is the object's Button, if any (it tints the first widget).
    WidgetPlacement PlacementAt(const WorldPose& canvas, const WorldPose& own, const Button* button) const;

    virtual void Draw(const WidgetPlacement& /*where*/, DrawList& /*out*/) const {}

protected:
    void ReadWidgetSettings(SettingsReader& s);
};

// A picture, or a plain filled rectangle when image is empty. fillAmount below 1
// shows only part of it: from the bottom (or top) for "Vertical", from the left (or
// right) for "Horizontal" - the cooldown covers of the roster icons.
// Settings: "image", "color", "fillAmount", "fillMethod" ("None" | "Horizontal" |
// "Vertical"), "fillOrigin" ("Bottom" | "Top" | "Left" | "Right"), "rotation"
// (degrees, clockwise on screen), plus the common ones.
class UIImage : public Widget, public Graphic {
public:
    enum class FillMethod { None, Horizontal, Vertical };
    enum class FillOrigin { Bottom, Top, Left, Right };
    std::string image;
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    float rotation = 0;

    void Draw(const WidgetPlacement& where, DrawList& out) const override;
    void Configure(const nlohmann::ordered_json& settings) override;
};

// UTF-8 text laid out in the widget's rectangle. Not a raycast target unless asked.
// Settings: "text", "color", "fontSize", "align", plus the common ones.
class UIText : public Widget, public Graphic {
public:
    UIText() {
        raycastTarget = false;
        size = {300, 60};
    }
    std::string text;
    int fontSize = 32;
    TextAlign align = TextAlign::Center;

    void Draw(const WidgetPlacement& where, DrawList& out) const override;
    void Configure(const nlohmann::ordered_json& settings) override;
};

// A horizontal bar filled from the left by value / maxValue (clamped to 0..1), as a
// cost or hit-point bar. Not a raycast target unless asked.
// Settings: "value", "maxValue", "fillColor", "backgroundColor", "fillImage",
// "backgroundImage", plus the common ones.
class UIBar : public Widget {
public:
    UIBar() {
        raycastTarget = false;
        size = {400, 30};
    }
    float value = 1;
    float maxValue = 1;
    Color fillColor{0.2f, 0.85f, 0.2f, 1};
    Color backgroundColor{0, 0, 0, 0.6f};
    std::string fillImage, backgroundImage;

    float Fraction() const;
    void Draw(const WidgetPlacement& where, DrawList& out) const override;
    void Configure(const nlohmann::ordered_json& settings) override;
};

// Clickable: put it on an object with a widget to hit (its first widget is also
// tinted by the button's state). onClick runs on a click while interactable.
// Settings: "interactable", "normalColor", "highlightedColor", "pressedColor",
// "disabledColor".
class Button : public Component,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    Listeners<> onClick;
    bool interactable = true;
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }
    Color CurrentTint() const;
    // Runs the click as the pointer would (nothing when not interactable or inactive).
    void Click();

    void OnPointerEnter(const PointerEventData&) override { hovered_ = true; }
    void OnPointerExit(const PointerEventData&) override { hovered_ = false; }
    void OnPointerDown(const PointerEventData&) override { pressed_ = true; }
    void OnPointerUp(const PointerEventData&) override { pressed_ = false; }
    void OnPointerClick(const PointerEventData&) override { Click(); }
    void OnDisable() override { pressed_ = hovered_ = false; }
    void Configure(const nlohmann::ordered_json& settings) override;

private:
    bool pressed_ = false;
    bool hovered_ = false;
};

// A horizontal slider: a press or a drag on it sets the value from the pointer's x.
// onValueChanged runs with the new value whenever it changes.
// Settings: "value", "minValue", "maxValue", "interactable", "backgroundColor",
// "fillColor", "handleColor", "handleWidth", plus the common ones.
class Slider : public Widget, public IPointerDownHandler, public IDragHandler {
public:
    Slider() { size = {400, 30}; }
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    Color backgroundColor{0.2f, 0.2f, 0.2f, 1};
    Color fillColor{0.3f, 0.6f, 1, 1};
    Color handleColor = Color::White();
    float handleWidth = 24;
    Listeners<float> onValueChanged;

    float value() const { return value_; }
    float normalizedValue() const;
    void SetValue(float v);               // clamped; notifies when it changes
    void SetValueWithoutNotify(float v);  // clamped

    void OnPointerDown(const PointerEventData& e) override { SetFromPointer(e.position); }
    void OnDrag(const PointerEventData& e) override { SetFromPointer(e.position); }
    void Draw(const WidgetPlacement& where, DrawList& out) const override;
    void Configure(const nlohmann::ordered_json& settings) override;

private:
    void SetFromPointer(Vec2 screen);
    float value_ = 0;
};

// A clipped viewport (its own rectangle) over a content object, the child named
// "Content" (made when missing). With autoLayout the content's active children are
// stacked from the top (Vertical) or the left (Horizontal), each as long as its
// first widget, with padding at both ends and spacing between. Dragging scrolls;
// the offset runs from 0 (start) to maxScroll(). Children outside the viewport are
// clipped and cannot be hit.
// Settings: "axis" ("Vertical" | "Horizontal"), "spacing", "padding", "autoLayout",
// "contentLength" (for hand-placed content), "backgroundColor", plus the common ones.
class ScrollList : public Widget, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class Axis { Vertical, Horizontal };
    ScrollList() { size = {600, 400}; }
    Axis axis = Axis::Vertical;
    float spacing = 0;
    float padding = 0;
    bool autoLayout = true;
    float contentLength = 0;  // measured by Layout when autoLayout, else set by hand
    Color backgroundColor{0, 0, 0, 0};

    GameObject& content();
    float scrollOffset() const { return offset_; }
    float maxScroll() const;
    void SetScrollOffset(float offset);  // clamped to 0..maxScroll()
    // Places the items (autoLayout) and the content by the scroll offset.
    void Layout();

    void LateUpdate() override { Layout(); }
    void OnBeginDrag(const PointerEventData&) override {}
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData&) override {}
    void Draw(const WidgetPlacement& where, DrawList& out) const override;
    void Configure(const nlohmann::ordered_json& settings) override;

private:
    float offset_ = 0;
};

}  // namespace engine
