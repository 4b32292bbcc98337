#pragma once
// Whether an owned perk will work in the next battle, for the perk windows to draw
// its icon active or greyed out: 26 perks depend on the hired helpers. It does not
// switch perks on or off in battle (the perk engine applies its own conditions).
#include <functional>
#include <string>

#include "data/Dictionary.h"
#include "effects/HelperTally.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace effects {

class JudgeIfEffectAble : public engine::Component, public HelperTally {
public:
    // ---- fields, in the game's order ----
    // (the helper tallies come from HelperTally)
    // The scene's judge; before any scene set one, Current() is a judge without rules.
    static inline engine::Ref<JudgeIfEffectAble> instance;
    data::Dictionary<std::string, std::function<bool()>> effectIDToJudge;

    // The rule's answer for an identifier with a rule; true for any other.
    bool JudgeIfAbleByID(const std::string& id);
    // Counts the helper tallies again from the run's helper slots.
    void GetHelperNum();
    // Adds the 26 rules (once per judge).
    void AddRules();

    // Becomes the scene's judge unless there is one, and adds its rules.
    void Start() override;

    // The scene's judge, or the default one that shows every perk active.
    static JudgeIfEffectAble& Current();
};

}  // namespace effects
