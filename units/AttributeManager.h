#pragma once
#include <array>
#include <memory>
#include <string>

#include "data/Records.h"
#include "engine/core/Component.h"

namespace units {

// The static numbers of one unit, on the unit's root object. Spawners set
// thisTroopInfo (then InitAttribute), flag and skillBits; the unit copies the
// numbers into its live fields at start-up.
//
// Template settings (all optional): "hp", "atk", "def", "speed", "atkInterval",
// "flag", "color", "maxTroopCount", "skillBits" (up to 10 integers),
// "targetFoundRadious", "atkRadious".
class AttributeManager final : public engine::Component {
public:
    AttributeManager();

    AttributeManager* instance = nullptr;
    std::shared_ptr<data::TroopInfo> thisTroopInfo;
    float hp = 0, atk = 0, def = 0;
    float speed = 0;  // world units per second
    float atkInterval = 0;
    std::string flag;  // "" player side, "enemy" enemy side
    std::string color;
    int maxTroopCount = 0;
    std::array<int, 10> skillBits{};
    float targetFoundRadious = 0;  // radius of the unit's sight, in its area's local units
    float atkRadious = 0;

    // Copies hp, atk, def, speed, atkInterval, color and maxTroopCount from
    // thisTroopInfo; flag and skillBits stay as they are. Without a record nothing changes.
    void InitAttribute();

    void Configure(const nlohmann::ordered_json& settings) override;
};

}  // namespace units
