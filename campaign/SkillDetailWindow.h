#pragma once
// The skill details of a roster slot: one panel per skill of the slot's troop, side by
// side, each with the skill's icon and its text. A roster slot's skill button opens it.
#include <vector>

#include "data/Records.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace campaign {

class HSkillDetialWIndow : public engine::Component {
public:
    data::List<data::SkillInfo> skillInfos;  // what to show
    // Three panels: child 0 the icon, child 1 the text, child 2 the skill's name.
    std::vector<engine::Ref<engine::GameObject>> skillDetials;

    // Lays the panels out for one, two or three skills (none: all hidden). More than
    // three changes nothing.
    void ShowSkillDetials();
    // Empties the list and puts every panel back in the middle, hidden.
    void HideSkillDetials();
};

// The window (hidden) under `parent` at `at`.
HSkillDetialWIndow& BuildSkillDetialWIndow(engine::World& world, engine::GameObject& parent, engine::Vec2 at);

}  // namespace campaign
