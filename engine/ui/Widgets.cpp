/*
 * Places widgets on the screen, turns them into draw commands, and turns pointer input back into
 * slider values and scroll offsets. Placement() finds the outermost canvas and PlacementAt()
 * reduces the world poses to a screen rectangle, a mirror flag and a tint. The Draw methods work
 * from that result and their own fields, appending commands back to front. Pointer handling goes
 * the other way and asks Placement() for the current rectangle. The Configure methods mostly pass
 * a field's present value as the fallback, so defaults set by a constructor stay when a key is
 * absent.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/render/Renderers.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The canvas frame: origin at the screen centre, y up.
Vec2 CanvasToScreen(Vec2 p) { return {kReferenceWidth / 2 + p.x, kReferenceHeight / 2 - p.y}; }
// The exact inverse of CanvasToScreen: on the 1920 x 1080 reference screen, the top left corner
// (0, 0) becomes (-960, 540).
Vec2 ScreenToCanvas(Vec2 s) { return {s.x - kReferenceWidth / 2, kReferenceHeight / 2 - s.y}; }

// A zero divisor gives 0, so a canvas scaled to nothing yields empty rectangles instead of
// infinities; ScrollList::OnDrag also tests for this 0.
float SafeRatio(float a, float b) { return b != 0 ? a / b : 0.0f; }

}  // namespace

// ---- Canvas ----

Vec2 Canvas::ScreenToLocal(const Transform& frame, Vec2 screen) const {
    // Goes through world space: screen to canvas frame, canvas to world, world to the target
    // frame. LocalToScreen takes the same steps in reverse.
    return frame.InverseTransformPoint(transform().TransformPoint(ScreenToCanvas(screen)));
}

Vec2 Canvas::LocalToScreen(const Transform& frame, Vec2 local) const {
    return CanvasToScreen(transform().InverseTransformPoint(frame.TransformPoint(local)));
}

void Canvas::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    sortingOrder = s.Int("sortingOrder", sortingOrder);
    s.Finish();
}

// The UI system holds plain pointers in the order canvases were enabled, so OnDisable must take
// this one out again. Drawing order is settled elsewhere, by SortedRoots().
void Canvas::OnEnable() { world().ui().canvases_.push_back(this); }
void Canvas::OnDisable() { std::erase(world().ui().canvases_, this); }

// ---- Widget ----

Canvas* Widget::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

// Worked out from the present transforms on every call, nothing is cached. Unlike canvas(), which
// stops at the nearest canvas, this climbs all the way up.
std::optional<WidgetPlacement> Widget::Placement() const {
    // The outermost canvas holds the frame (a canvas inside a canvas is part of it).
    Canvas* root = nullptr;
    // Starts at the widget's own object and overwrites root on the way up, so the last canvas
    // found is the outermost.
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (Canvas* c = g->GetComponent<Canvas>()) root = c;
    if (!root) return std::nullopt;
    return PlacementAt(root->transform().worldPose(), transform().worldPose(), GetComponent<Button>());
}

// Sizes are relative to the canvas, so the canvas's own scale cancels out. A 100 wide widget with
// x factor -2 under a canvas with factor 1 becomes 200 wide and mirrored. A negative y factor
// affects only the sign that fabs drops; there is no vertical mirror flag.
WidgetPlacement Widget::PlacementAt(const WorldPose& canvas, const WorldPose& own, const Button* button) const {
    const Vec2 center = CanvasToScreen(canvas.ToLocal(own.position));
    const float sx = SafeRatio(own.xFactor, canvas.xFactor);
    const float sy = SafeRatio(own.yFactor, canvas.yFactor);
    WidgetPlacement where;
    where.rect = ScreenRect::Centered(center, {size.x * std::fabs(sx), size.y * std::fabs(sy)});
    where.mirrored = sx < 0;
    // Only the first widget on the object takes the button's colour; a second one there, or one
    // beside a disabled button, keeps the white default.
    if (button && button->isActiveAndEnabled() && GetComponent<Widget>() == this) where.tint = button->CurrentTint();
    return where;
}

// Shared by the widgets' Configure methods, which call it before reading their own keys.
void Widget::ReadWidgetSettings(SettingsReader& s) {
    size = s.Vector("size", size);
    raycastTarget = s.Bool("raycastTarget", raycastTarget);
}

// ---- UIImage ----

void UIImage::Draw(const WidgetPlacement& where, DrawList& out) const {
    // fillAmount is a public field that can be set to anything, so it is clamped here, at the
    // point of use.
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    // An empty fill adds no command. With FillMethod::None the amount is ignored and the whole
    // picture is drawn.
    if (fillMethod != FillMethod::None && fill <= 0) return;
    DrawCommand cmd;
    cmd.kind = image.empty() ? DrawCommand::Kind::Rect : DrawCommand::Kind::Image;
    cmd.rect = where.rect;
    cmd.color = Multiply(color, where.tint);
    cmd.image = image;
    cmd.flipX = where.mirrored;
    cmd.rotationDegrees = rotation;
    // The picture keeps its full rectangle and is cut by a clip, not squeezed. Screen y runs down,
    // so a bottom fill starts lower: y 200, height 100 and fill 0.25 give a clip from y 275, 25
    // high. The origin means a side of the screen rectangle, even when the widget is mirrored.
    if (fillMethod != FillMethod::None && fill < 1) {
        const ScreenRect& r = where.rect;
        cmd.clip = true;
        if (fillMethod == FillMethod::Vertical)
            cmd.clipRect = fillOrigin == FillOrigin::Top ? ScreenRect{r.x, r.y, r.w, r.h * fill}
                                                         : ScreenRect{r.x, r.y + r.h * (1 - fill), r.w, r.h * fill};
        else
            cmd.clipRect = fillOrigin == FillOrigin::Right ? ScreenRect{r.x + r.w * (1 - fill), r.y, r.w * fill, r.h}
                                                           : ScreenRect{r.x, r.y, r.w * fill, r.h};
    }
    out.commands.push_back(std::move(cmd));
}

void UIImage::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    ReadWidgetSettings(s);
    image = s.String("image", image);
    color = s.Colour("color", color);
    fillAmount = s.Float("fillAmount", fillAmount);
    // The fallback is the fixed "None", not the current method, so settings without this key reset
    // it.
    const std::string method = s.String("fillMethod", "None");
    if (method == "None")
        fillMethod = FillMethod::None;
    else if (method == "Horizontal")
        fillMethod = FillMethod::Horizontal;
    else if (method == "Vertical")
        fillMethod = FillMethod::Vertical;
    else
        throw EngineError("setting 'fillMethod': expected \"None\", \"Horizontal\" or \"Vertical\", not \"" + method +
                          "\"");
    // The fallback follows the method just read, so "Horizontal" alone fills from the left. This
    // is why fillMethod has to be read first.
    const std::string origin = s.String("fillOrigin", fillMethod == FillMethod::Horizontal ? "Left" : "Bottom");
    if (origin == "Bottom")
        fillOrigin = FillOrigin::Bottom;
    else if (origin == "Top")
        fillOrigin = FillOrigin::Top;
    else if (origin == "Left")
        fillOrigin = FillOrigin::Left;
    else if (origin == "Right")
        fillOrigin = FillOrigin::Right;
    else
        throw EngineError("setting 'fillOrigin': expected \"Bottom\", \"Top\", \"Left\" or \"Right\", not \"" + origin +
                          "\"");
    // Draw picks the clip by method and treats an origin of the other axis as Bottom or Left, so a
    // mismatched pair is refused here. With "None" any origin passes, since it is not used.
    const bool vertical = fillOrigin == FillOrigin::Bottom || fillOrigin == FillOrigin::Top;
    if (fillMethod != FillMethod::None && vertical != (fillMethod == FillMethod::Vertical))
        throw EngineError("setting 'fillOrigin': \"" + origin + "\" does not go with fillMethod \"" + method + "\"");
    rotation = s.Float("rotation", rotation);
    s.Finish();
}

// ---- UIText ----

void UIText::Draw(const WidgetPlacement& where, DrawList& out) const {
    if (text.empty()) return;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.rect = where.rect;
    cmd.color = Multiply(color, where.tint);
    cmd.text = text;
    // Scaled with the widget (a text inside a scaled panel shrinks with it).
    const float scale = size.y > 0 ? where.rect.h / size.y : 1.0f;
    // Only the height ratio counts: font size 32 in a widget drawn at half its height becomes 16.
    // The floor of 1 keeps a tiny scale from rounding to size 0.
    cmd.fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
    cmd.align = align;
    out.commands.push_back(std::move(cmd));
}

void UIText::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    ReadWidgetSettings(s);
    text = s.String("text", text);
    color = s.Colour("color", color);
    fontSize = s.Int("fontSize", fontSize);
    if (fontSize <= 0) throw EngineError("setting 'fontSize': must be above 0");
    // Falls back to "Center" and not to the current alignment.
    align = ParseTextAlign("align", s.String("align", "Center"));
    s.Finish();
}

// ---- UIBar ----

float UIBar::Fraction() const { return maxValue > 0 ? std::clamp(value / maxValue, 0.0f, 1.0f) : 0.0f; }

// The background always covers the full rectangle and the fill goes over it, so the order of the
// two commands matters.
void UIBar::Draw(const WidgetPlacement& where, DrawList& out) const {
    DrawCommand back;
    back.kind = backgroundImage.empty() ? DrawCommand::Kind::Rect : DrawCommand::Kind::Image;
    back.image = backgroundImage;
    back.rect = where.rect;
    back.color = Multiply(backgroundColor, where.tint);
    out.commands.push_back(back);
    const float f = Fraction();
    if (f <= 0) return;
    DrawCommand fill;
    fill.kind = fillImage.empty() ? DrawCommand::Kind::Rect : DrawCommand::Kind::Image;
    fill.image = fillImage;
    // The rectangle itself is narrowed, with no clip: value 30 of 120 on a 400 wide bar gives a
    // fill 100 wide. It grows from the left even when the widget is mirrored.
    fill.rect = {where.rect.x, where.rect.y, where.rect.w * f, where.rect.h};
    fill.color = Multiply(fillColor, where.tint);
    out.commands.push_back(fill);
}

void UIBar::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    ReadWidgetSettings(s);
    value = s.Float("value", value);
    maxValue = s.Float("maxValue", maxValue);
    fillColor = s.Colour("fillColor", fillColor);
    backgroundColor = s.Colour("backgroundColor", backgroundColor);
    fillImage = s.String("fillImage", fillImage);
    backgroundImage = s.String("backgroundImage", backgroundImage);
    s.Finish();
}

// ---- Button ----

Color Button::CurrentTint() const {
    // The order is the priority: disabled beats pressed, and pressed beats hovered, as both flags
    // are often set together. Leaving the button does not clear pressed_; only a pointer up or
    // OnDisable does.
    if (!interactable) return disabledColor;
    if (pressed_) return pressedColor;
    if (hovered_) return highlightedColor;
    return normalColor;
}

void Button::Click() {
    // Pointer clicks and direct calls both pass through here, so this one check covers them.
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    interactable = s.Bool("interactable", interactable);
    normalColor = s.Colour("normalColor", normalColor);
    highlightedColor = s.Colour("highlightedColor", highlightedColor);
    pressedColor = s.Colour("pressedColor", pressedColor);
    disabledColor = s.Colour("disabledColor", disabledColor);
    s.Finish();
}

// ---- Slider ----

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it counts as 0.
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::SetValueWithoutNotify(float v) {
    // std::clamp needs its lower bound not to exceed the upper one, so an empty or reversed range
    // pins the value to minValue instead.
    value_ = maxValue > minValue ? std::clamp(v, minValue, maxValue) : minValue;
}

// Compares after clamping: with a range of 0 to 1 and the value at 1, setting 5 changes nothing
// and no listener runs. value_ is already updated when listeners are called.
void Slider::SetValue(float v) {
    const float before = value_;
    SetValueWithoutNotify(v);
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetFromPointer(Vec2 screen) {
    if (!interactable) return;
    const auto where = Placement();
    // Without a canvas there is no rectangle to measure against, and a zero width would be divided
    // by below.
    if (!where || where->rect.w <= 0) return;
    // A drag past either end holds the end value. With x 100, width 400 and the pointer at 200, t
    // is 0.25, which is 2.5 in a range of 0 to 10; a mirrored slider gives 7.5.
    float t = std::clamp((screen.x - where->rect.x) / where->rect.w, 0.0f, 1.0f);
    if (where->mirrored) t = 1 - t;
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::Draw(const WidgetPlacement& where, DrawList& out) const {
    const ScreenRect& r = where.rect;
    // The public bounds can change after value_ was clamped, so the fraction is limited again to
    // keep the handle on the track.
    const float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
    const float handleX = where.mirrored ? r.x + r.w * (1 - t) : r.x + r.w * t;
    DrawCommand back;
    back.kind = DrawCommand::Kind::Rect;
    back.rect = r;
    back.color = backgroundColor;
    out.commands.push_back(back);
    DrawCommand fill = back;
    fill.rect =
        where.mirrored ? ScreenRect{handleX, r.y, r.x + r.w - handleX, r.h} : ScreenRect{r.x, r.y, handleX - r.x, r.h};
    fill.color = fillColor;
    if (fill.rect.w > 0) out.commands.push_back(fill);
    DrawCommand handle = back;
    // The handle is centred on the value and half as tall again as the track: 30 high gives 45,
    // starting 7.5 above. At either end half its width overhangs the track. handleWidth is not
    // scaled with the widget.
    handle.rect = {handleX - handleWidth / 2, r.y - r.h * 0.25f, handleWidth, r.h * 1.5f};
    handle.color = interactable ? handleColor : Multiply(handleColor, {0.78f, 0.78f, 0.78f, 0.5f});
    out.commands.push_back(handle);
}

void Slider::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    ReadWidgetSettings(s);
    minValue = s.Float("minValue", minValue);
    maxValue = s.Float("maxValue", maxValue);
    if (maxValue < minValue) throw EngineError("setting 'maxValue': below minValue");
    // Must follow the bounds, because the value is clamped to them: 50 with a "maxValue" of 100
    // would otherwise be cut to the default maximum of 1. No listener runs while configuring.
    SetValueWithoutNotify(s.Float("value", value_));
    interactable = s.Bool("interactable", interactable);
    backgroundColor = s.Colour("backgroundColor", backgroundColor);
    fillColor = s.Colour("fillColor", fillColor);
    handleColor = s.Colour("handleColor", handleColor);
    handleWidth = s.Float("handleWidth", handleWidth);
    s.Finish();
}

// ---- ScrollList ----

GameObject& ScrollList::content() {
    // Looked up on each call and created on first need, so callers always get an object.
    if (GameObject* c = gameObject().Find("Content")) return *c;
    return world().CreateObject("Content", &gameObject());
}

float ScrollList::maxScroll() const {
    const float viewport = axis == Axis::Vertical ? size.y : size.x;
    // Content shorter than the viewport gives 0 and cannot scroll; 1000 in a viewport of 400 gives
    // 600.
    return std::max(0.0f, contentLength - viewport);
}

// The raw offset is stored first because Layout() measures the content anew and then clamps
// against that length.
void ScrollList::SetScrollOffset(float offset) {
    offset_ = offset;
    Layout();
}

void ScrollList::Layout() {
    GameObject& box = content();
    const bool vertical = axis == Axis::Vertical;
    // Overwrites the items' local positions, so hand-placed content needs autoLayout off. Inactive
    // items take neither length nor spacing; an active item without a widget has length 0 but
    // still gets spacing.
    if (autoLayout) {
        float cursor = padding;
        int placed = 0;
        for (const auto& item : box.children()) {
            if (!item->activeSelf()) continue;
            const Widget* w = item->GetComponent<Widget>();
            const Vec2 scale = item->transform().localScale();
            const float extent =
                w ? (vertical ? w->size.y * std::fabs(scale.y) : w->size.x * std::fabs(scale.x)) : 0.0f;
            if (placed++ > 0) cursor += spacing;
            // Positions are item centres measured from the viewport's start edge, y up. In a 400
            // high list with padding 10, spacing 5 and two items of 50, they land at y 165 and
            // 110, and contentLength becomes 125.
            const Vec2 at =
                vertical ? Vec2{0, size.y / 2 - cursor - extent / 2} : Vec2{-size.x / 2 + cursor + extent / 2, 0};
            item->transform().SetLocalPosition(at);
            cursor += extent;
        }
        contentLength = cursor + padding;
    }
    // Has to come after measuring, so that a list that lost items is pulled back to its new end.
    offset_ = std::clamp(offset_, 0.0f, maxScroll());
    box.transform().SetLocalPosition(vertical ? Vec2{0, offset_} : Vec2{-offset_, 0});
}

void ScrollList::OnDrag(const PointerEventData& e) {
    const auto where = Placement();
    const bool vertical = axis == Axis::Vertical;
    // Screen pixels per pixel of the list's own frame.
    float scale = 1;
    if (where) scale = vertical ? SafeRatio(where->rect.h, size.y) : SafeRatio(where->rect.w, size.x);
    // A list drawn with no extent along its axis has no usable ratio, and dividing by it below
    // would fail.
    if (scale == 0) return;
    // The content follows the pointer: up the screen (delta y < 0) scrolls a vertical
    // list towards its end, so does a move to the left for a horizontal one.
    const float along = vertical ? -e.delta.y : -e.delta.x;
    // Converts screen pixels to the list's own: in a list drawn at half size, dragging up by 10
    // scrolls by 20. SetScrollOffset() drops whatever goes past the ends.
    SetScrollOffset(offset_ + along / scale);
}

void ScrollList::Draw(const WidgetPlacement& where, DrawList& out) const {
    // The default background is fully transparent and adds no command.
    if (backgroundColor.a <= 0) return;
    DrawCommand back;
    back.kind = DrawCommand::Kind::Rect;
    back.rect = where.rect;
    back.color = backgroundColor;
    out.commands.push_back(back);
}

void ScrollList::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    ReadWidgetSettings(s);
    const std::string a = s.String("axis", "Vertical");
    if (a == "Vertical")
        axis = Axis::Vertical;
    else if (a == "Horizontal")
        axis = Axis::Horizontal;
    else
        throw EngineError("setting 'axis': expected \"Vertical\" or \"Horizontal\", not \"" + a + "\"");
    spacing = s.Float("spacing", spacing);
    padding = s.Float("padding", padding);
    autoLayout = s.Bool("autoLayout", autoLayout);
    // Lasts only with autoLayout off; otherwise the next Layout() replaces it with the measured
    // length.
    contentLength = s.Float("contentLength", contentLength);
    backgroundColor = s.Colour("backgroundColor", backgroundColor);
    s.Finish();
}

}  // namespace engine
