/*
 * Fills a unit's stats from two sources: InitAttribute copies them from the troop record, and
 * Configure overlays values from a settings object. Both write fields such as hp and atk directly,
 * so whichever runs later wins.
 */
#include "units/AttributeManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Error.h"
#include "engine/core/Settings.h"

namespace units {

AttributeManager::AttributeManager() { instance = this; }

void AttributeManager::InitAttribute() {
    // With no troop record, the stats keep their present values.
    if (!thisTroopInfo) return;
    const data::TroopInfo& info = *thisTroopInfo;
    hp = info.hp;
    atk = info.atk;
    def = info.def;
    speed = info.speed;
    atkInterval = info.atkInterval;
    color = info.color;
    maxTroopCount = info.maxTroopCount;
}

void AttributeManager::Configure(const nlohmann::ordered_json& settings) {
    engine::SettingsReader s(settings);
    // The current value is passed as the fallback, so an absent key changes nothing.
    hp = s.Float("hp", hp);
    atk = s.Float("atk", atk);
    def = s.Float("def", def);
    speed = s.Float("speed", speed);
    atkInterval = s.Float("atkInterval", atkInterval);
    flag = s.String("flag", flag);
    color = s.String("color", color);
    maxTroopCount = s.Int("maxTroopCount", maxTroopCount);
    if (const auto* bits = s.Raw("skillBits")) {
        if (!bits->is_array() || bits->size() > skillBits.size())
            throw engine::EngineError("setting 'skillBits': expected up to 10 integers");
        // A shorter array replaces just the leading slots: three entries set 0 to 2.
        for (size_t i = 0; i < bits->size(); ++i) {
            if (!(*bits)[i].is_number_integer())
                throw engine::EngineError("setting 'skillBits[" + std::to_string(i) + "]': expected an integer");
            skillBits[i] = (*bits)[i].get<int>();
        }
    }
    targetFoundRadious = s.Float("targetFoundRadious", targetFoundRadious);
    atkRadious = s.Float("atkRadious", atkRadious);
    s.Finish();
    // Checked after assignment, so a throw here leaves the new values stored.
    if (flag != "" && flag != "enemy")
        throw engine::EngineError("setting 'flag': expected \"\" or \"enemy\", not \"" + flag + "\"");
}

}  // namespace units
