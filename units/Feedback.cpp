/*
 * Prepares the text, movement and colours of short-lived feedback over units, and destroys the
 * objects when their time is up. FormatDamage turns an amount into text, FloatAway lifts and fades
 * an object, and EffectTips fills its icon and name from a perk record. FloatAway ends with its
 * tween, while DelayDestroyHurtText relies on a timed routine of the same length.
 */
#include "units/Feedback.h"

#include <charconv>
#include <cmath>

#include "data/Records.h"
#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/render/Renderers.h"

namespace units {

namespace {

constexpr float kFloatSeconds = 1.5f;

engine::Routine DestroyAfter(engine::Ref<engine::GameObject> object, float seconds) {
    co_await engine::Wait(seconds);
    if (object) object->world().Destroy(*object);
}

}  // namespace

std::string FormatDamage(float amount) {
    // NaN is the one value that differs from itself and shows as "0"; the infinities become eight
    // nines with their sign.
    if (!std::isfinite(amount)) return amount != amount ? "0" : (amount > 0 ? "99999999" : "-99999999");
    char buffer[64];
    // Most hits are whole numbers: below 2^24 every whole float is its own shortest
    // form, so the integer's digits are the text (minus zero included, as "0").
    if (std::fabs(amount) < 0x1p24f) {
        // The bound above keeps this cast in int range. 10.0 survives the round trip and gives
        // "10"; 7.5 becomes 7, differs, and goes on to the general path.
        const auto whole = static_cast<int>(amount);
        if (static_cast<float>(whole) == amount)
            return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, whole).ptr);
    }
    // Without a precision argument this writes the shortest digits that read back as the same
    // float. The largest finite float has 39 digits before the point, so the buffer holds it with
    // its sign.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (text == "-0") text = "0";
    return text;
}

void FloatAway(engine::GameObject& object, engine::Graphic& graphic, float height) {
    engine::World& world = object.world();
    const engine::Transform* parent = object.transform().parent();
    const float yFactor = parent ? parent->WorldYFactor() : 1.0f;
    // The target is in the parent's local space, so the world height is divided by the parent's
    // scale: height 2 under a factor of 4 gives 0.5. A factor of 0 would divide by zero, so the
    // height is then used as it is.
    const engine::Vec2 target{object.transform().localPosition().x, yFactor != 0 ? height / yFactor : height};
    engine::Ref<engine::GameObject> ref(&object);
    // The graphic lives on the object (or its children): its tween ends with it.
    world.tweens().FloatAndFade(object, graphic, target, kFloatSeconds).OnComplete([ref] {
        if (ref) ref->world().Destroy(*ref);
    });
}

void DelayDestroyHurtText::Start() {
    StartRoutine(DestroyAfter(engine::Ref<engine::GameObject>(&gameObject()), kFloatSeconds));
}

void EffectTips::Awake() {
    // A missing child leaves its pointer null, and UpdateEffectTips skips that part.
    if (auto* icon = gameObject().Find("Icon")) effectIcon = icon->GetComponent<engine::SpriteRenderer>();
    if (auto* name = gameObject().Find("Name")) effectName = name->GetComponent<engine::TextMesh>();
}

void EffectTips::UpdateEffectTips() {
    // effectInfo has to be set before the call; without it the tip keeps what it shows.
    if (!effectInfo) return;
    if (effectIcon) effectIcon->image = effectInfo->IconPath;
    if (!effectName) return;
    effectName->text = effectInfo->Name;
    switch (effectInfo->Rare) {
        case 0:
            effectName->color = {126 / 255.0f, 211 / 255.0f, 33 / 255.0f, 1};
            break;
        case 1:
            effectName->color = {144 / 255.0f, 19 / 255.0f, 254 / 255.0f, 1};
            break;
        case 2:
            effectName->color = {245 / 255.0f, 166 / 255.0f, 35 / 255.0f, 1};
            break;
        // Any other rarity keeps the colour the text already has.
        default:
            break;
    }
}

}  // namespace units
