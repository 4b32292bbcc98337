#pragma once
// A loading tip drawn at random from "BeginScenceTable"; a language change shows the
// same tip again in the new language a second later.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/services/Localization.h"
#include "engine/ui/Widgets.h"

namespace presentation {

class GameTips : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefab/UI/GameTips";
    static constexpr const char* kTable = "BeginScenceTable";
    static constexpr const char* kTipPrefix = "BeginScence_GameTips_";

    engine::Ref<engine::UIText> tipsText;
    std::vector<std::string> tipsList;  // only its length counts: the number of tips
    const engine::StringTable* st = nullptr;

    // Draws a new tip number in [0, number of tips) from the world's random source.
    void RefreshTips();
    // Listener of LanguageChanged.
    void UpdataTipsText();
    engine::Routine UpdataTips();

    int tipNumber() const { return tipNumber_; }

    // Template settings: "tipsText" (child path), "tipsList". Without a list the tips are
    // counted in the table: "BeginScence_GameTips_0", 1, ... up to the first gap.
    void Configure(const nlohmann::ordered_json& settings) override;
    void Awake() override;
    void Start() override;

private:
    void ShowTip();
    std::string textPath_;
    int tipNumber_ = 0;
};

}  // namespace presentation
