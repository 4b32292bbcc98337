/*
 * Turns sprites, texts and bars into draw commands. The Renderer base registers each one with the
 * RenderSystem on Awake and takes it out again on destruction; Draw then only reads the component
 * and appends to the list. World sizes become reference pixels through the camera's pixels per
 * unit and the object's world factors, whose signs mean mirroring and never reach a size.
 * Configure reads settings over the present field values and throws EngineError on values it can't
 * accept.
 */
#include "engine/render/Renderers.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Error.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

namespace engine {

// The match is case-sensitive; key serves only to name the setting in the error.
TextAlign ParseTextAlign(std::string_view key, std::string_view value) {
    if (value == "Left") return TextAlign::Left;
    if (value == "Center") return TextAlign::Center;
    if (value == "Right") return TextAlign::Right;
    throw EngineError("setting '" + std::string(key) + "': expected \"Left\", \"Center\" or \"Right\", not \"" +
                      std::string(value) + "\"");
}

Renderer::~Renderer() {
    if (system_) system_->Remove(*this);
}

void Renderer::Awake() { world().render().Add(*this); }

void Renderer::OnDestroy() {
    if (system_) system_->Remove(*this);
}

// The factors' absolute values keep a mirrored object's size positive. At camera height 10 (108
// pixels per unit), a local width of 2 under a factor of -1.5 gives 324.
Vec2 Renderer::ScreenSize(const CameraView& camera, Vec2 local) const {
    const float ppu = camera.PixelsPerUnit();
    return {local.x * std::fabs(transform().WorldXFactor()) * ppu,
            local.y * std::fabs(transform().WorldYFactor()) * ppu};
}

// ---- SpriteRenderer ----

bool SpriteRenderer::IsMirrored() const {
    // Each of the three flips reverses the one before, so an even number cancels out: flipX set on
    // an object with a negative world x factor, and a pose with positive x scale, is drawn
    // unmirrored. Draw repeats this expression for cmd.flipX; the two must stay alike.
    return (flipX != (transform().WorldXFactor() < 0)) != (AnimatedPose(gameObject()).scale.x < 0);
}

void SpriteRenderer::Draw(const CameraView& camera, DrawList& out) const {
    // The animators' look: an offset in the sprite's own frame (so mirrored with it), a
    // factor of the drawn size, a tint and a swing; the swing is counter-clockwise in
    // the sprite's own (unmirrored) frame, the draw list's turn is clockwise on screen.
    // Mirrored as IsMirrored says, from the pose and frame worked out once here.
    const VisualPose pose = AnimatedPose(gameObject());
    const WorldPose frame = transform().worldPose();
    const float ppu = camera.PixelsPerUnit();
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Image;
    // Signs are dropped here because the mirroring on x travels in cmd.flipX instead.
    const Vec2 px{size.x * std::fabs(pose.scale.x * frame.xFactor) * ppu,
                  size.y * std::fabs(pose.scale.y * frame.yFactor) * ppu};
    // The offset goes through the object's frame before the camera, so the object's own transform
    // applies to it as well.
    cmd.rect = ScreenRect::Centered(camera.WorldToScreen(frame.ToWorld(pose.offset)), px);
    // Tint multiplies channel by channel, alpha included: a half-transparent sprite under a tint
    // of alpha 0.5 is drawn at 0.25.
    cmd.color = {color.r * pose.tint.r, color.g * pose.tint.g, color.b * pose.tint.b, color.a * pose.tint.a};
    cmd.image = image;
    cmd.flipX = (flipX != (frame.xFactor < 0)) != (pose.scale.x < 0);
    // Mirroring reverses the sense of a turn. A pose rotation of 30 is sent as -30
    // (counter-clockwise on screen) for an unmirrored sprite and as 30 for a mirrored one.
    cmd.rotationDegrees = cmd.flipX ? pose.rotation : -pose.rotation;
    cmd.flash = material_.GetInt("attacked") != 0;
    out.commands.push_back(std::move(cmd));
}

void SpriteRenderer::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    image = s.String("image", image);
    size = s.Vector("size", size);
    color = s.Colour("color", color);
    flipX = s.Bool("flipX", flipX);
    sortingOrder = s.Int("sortingOrder", sortingOrder);
    if (const auto* m = s.Raw("material")) {
        // Only integers are accepted because properties are stored through SetInt; a fraction or a
        // string is refused by name.
        if (!m->is_object()) throw EngineError("setting 'material': expected an object of integer properties");
        for (auto it = m->begin(); it != m->end(); ++it) {
            if (!it.value().is_number_integer())
                throw EngineError("setting 'material." + it.key() + "': expected an integer");
            material_.SetInt(it.key(), it.value().get<int>());
        }
    }
    s.Finish();
}

// ---- TextMesh ----

void TextMesh::Draw(const CameraView& camera, DrawList& out) const {
    if (text.empty()) return;
    // Width and font size are scaled together, x by the horizontal factor and y by the vertical. A
    // width of 0 stays 0, which the draw list takes as no wrapping.
    const Vec2 px = ScreenSize(camera, {width, fontSize});
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.rect = ScreenRect::Centered(camera.WorldToScreen(transform().position()), px);
    cmd.color = color;
    cmd.text = text;
    // Rounded to whole pixels and at least 1, however far the camera is zoomed out: fontSize 0.25
    // at 108 pixels per unit gives 27, while 0.004 would round to 0.
    cmd.fontSize = std::max(1, static_cast<int>(std::lround(px.y)));
    cmd.align = align;
    out.commands.push_back(std::move(cmd));
}

void TextMesh::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    text = s.String("text", text);
    color = s.Colour("color", color);
    fontSize = s.Float("fontSize", fontSize);
    align = ParseTextAlign("align", s.String("align", "Center"));
    width = s.Float("width", width);
    sortingOrder = s.Int("sortingOrder", sortingOrder);
    s.Finish();
}

// ---- WorldBar ----

float WorldBar::Fraction() const { return maxValue > 0 ? std::clamp(value / maxValue, 0.0f, 1.0f) : 0.0f; }

void WorldBar::Draw(const CameraView& camera, DrawList& out) const {
    const ScreenRect whole =
        ScreenRect::Centered(camera.WorldToScreen(transform().position()), ScreenSize(camera, size));
    DrawCommand back;
    back.kind = DrawCommand::Kind::Rect;
    back.rect = whole;
    back.color = backgroundColor;
    out.commands.push_back(back);
    const float f = Fraction();
    // An empty bar, or one whose maxValue is not above 0, shows its background alone.
    if (f <= 0) return;
    DrawCommand fill;
    fill.kind = DrawCommand::Kind::Rect;
    // The fill is pushed after the background so it lies on top, and shares its left edge, so the
    // bar shrinks towards the left: 30 of 120 on a bar 216 pixels wide fills 54.
    fill.rect = {whole.x, whole.y, whole.w * f, whole.h};
    fill.color = fillColor;
    out.commands.push_back(fill);
}

void WorldBar::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader s(settings);
    size = s.Vector("size", size);
    value = s.Float("value", value);
    maxValue = s.Float("maxValue", maxValue);
    fillColor = s.Colour("fillColor", fillColor);
    backgroundColor = s.Colour("backgroundColor", backgroundColor);
    sortingOrder = s.Int("sortingOrder", sortingOrder);
    s.Finish();
}

}  // namespace engine
