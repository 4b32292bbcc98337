/*
 * Draws a random tip number at Start and writes the matching table entry into a text part.
 * Configure only stores the child path, Awake resolves it, and Start counts the tips before
 * drawing. A language change shows the stored number again instead of drawing a new one.
 */
#include "presentation/GameTips.h"

#include "engine/core/Error.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "events/EventCenter.h"
#include "presentation/LocalizationManager.h"

namespace presentation {

void GameTips::Configure(const nlohmann::ordered_json& settings) {
    engine::SettingsReader s(settings);
    textPath_ = s.String("tipsText", "");
    if (s.Has("tipsList")) tipsList = s.Strings("tipsList");
    s.Finish();
}

void GameTips::Awake() {
    // A reference that is already set wins over the path; with neither, ShowTip has no text to
    // fill and skips it.
    if (tipsText || textPath_.empty()) return;
    engine::GameObject* part = gameObject().Find(textPath_);
    engine::UIText* found = part ? part->GetComponent<engine::UIText>() : nullptr;
    if (!found)
        throw engine::EngineError("GameTips '" + gameObject().name + "': tipsText '" + textPath_ + "' is no text");
    tipsText = found;
}

void GameTips::Start() {
    if (tipsList.empty()) {
        const engine::StringTable& table = LocalizationManager::GetStringTable(kTable);
        // Entries 0, 1, 2 and 4 give three tips, because counting stops at the missing 3.
        for (int n = 0; table.Has(kTipPrefix + std::to_string(n)); ++n)
            tipsList.push_back(kTipPrefix + std::to_string(n));
    }
    RefreshTips();
    events::EventCenter::AddListener<>(events::EventType::LanguageChanged, this, &GameTips::UpdataTipsText);
}

void GameTips::RefreshTips() {
    if (tipsList.empty()) return;  // nothing to draw from
    // The upper bound is exclusive: three tips give 0, 1 or 2, each of which has an entry when the
    // tips were counted in the table.
    tipNumber_ = world().random().Range(0, static_cast<int>(tipsList.size()));
    ShowTip();
}

void GameTips::UpdataTipsText() { StartRoutine(UpdataTips()); }

engine::Routine GameTips::UpdataTips() {
    // The new language is in place meanwhile.
    co_await engine::Wait{1};
    ShowTip();
}

void GameTips::ShowTip() {
    st = &LocalizationManager::GetStringTable(kTable);
    const std::string tip = LocalizationManager::GetLocalizedString(*st, kTipPrefix + std::to_string(tipNumber_));
    if (tipsText) tipsText->text = tip;
}

}  // namespace presentation
