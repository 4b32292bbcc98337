#pragma once
// What a unit shows when it is hit or touched by a perk: the floating damage
// number, the floating effect tip, and its bars.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Renderers.h"

namespace data {
struct RogueEffectInfo;
}
namespace units {

// A damage amount as shown: general form without trailing zeros (10 -> "10",
// 7.5 -> "7.5"), never in exponent form; the shortest digits that read back as
// the same float.
std::string FormatDamage(float amount);

// Fades `graphic` to transparent while moving `object` up to `height` world units
// above its parent over 1.5 s, then destroys the object.
void FloatAway(engine::GameObject& object, engine::Graphic& graphic, float height);

// value = fraction of a bar whose maximum is 1 (the bar clamps it to 0..1). Every unit
// sets two or three bars on every frame: inline.
inline void SetBarFraction(engine::WorldBar& bar, float fraction) {
    bar.maxValue = 1;
    bar.value = fraction;
}

// Destroys its object 1.5 s after the object was created.
class DelayDestroyHurtText : public engine::Component {
public:
    void Start() override;
};

// A perk's name and icon floating over a unit. Template: the object carries the
// EffectTips; its children "Icon" (SpriteRenderer) and "Name" (TextMesh).
class EffectTips final : public engine::Component {
public:
    std::shared_ptr<const data::RogueEffectInfo> effectInfo;
    engine::SpriteRenderer* effectIcon = nullptr;
    engine::TextMesh* effectName = nullptr;

    void Awake() override;
    // Icon from effectInfo.IconPath, name from effectInfo.Name, the name's colour by
    // rarity: 0 green (126, 211, 33), 1 purple (144, 19, 254), 2 gold (245, 166, 35).
    void UpdateEffectTips();
};

}  // namespace units
