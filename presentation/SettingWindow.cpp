/*
 * Connects the settings panel's buttons, marks and slider to the player profile, the music player
 * and the localization service. Configure collects child paths by field name, Awake resolves them,
 * and Start shows the saved state and attaches the listeners. Difficulty and language choices
 * update the marks and save the profile at once, while volume goes only to the music player. Parts
 * the template does not name stay null and are skipped.
 */
#include "presentation/SettingWindow.h"

#include "data/GameData.h"
#include "engine/core/Error.h"
#include "engine/core/Settings.h"
#include "events/EventCenter.h"
#include "presentation/AudioManager.h"
#include "presentation/LocalText.h"
#include "presentation/LocalizationManager.h"

namespace presentation {

namespace {

using data::GameData;
using events::EventCenter;
using events::EventType;

// Configure reads exactly these keys, and ResolveParts looks paths up by the same spelling; a new
// part needs an entry here as well as a line there.
constexpr const char* kParts[] = {"easyBtn",
                                  "easyMark",
                                  "normalBtn",
                                  "normalMark",
                                  "hardBtn",
                                  "hardMark",
                                  "Des",
                                  "volumeSlider",
                                  "setEnglishLanguageBtn",
                                  "englishMark",
                                  "setChineseLanguageBtn",
                                  "chineseMark",
                                  "closeBtn",
                                  "developerUnlockBtn"};

// The three settings: the profile's value and the description's argument (the coins
// a won run stage grants at that difficulty).
struct Difficulty {
    float value;
    int coins;
};
// 2, 2.5 and 3 are exact in binary floating point, so the == comparisons below are reliable as
// long as the profile holds one of these values.
constexpr Difficulty kEasy{2, 50}, kNormal{2.5f, 75}, kHard{3, 100};

void Show(const engine::Ref<engine::GameObject>& mark, bool shown) {
    if (mark) mark->SetActive(shown);
}

}  // namespace

void SettingWindow::Configure(const nlohmann::ordered_json& settings) {
    engine::SettingsReader s(settings);
    // Keys that are absent leave no entry, which later tells an unnamed part from a wrongly named
    // one.
    for (const char* part : kParts)
        if (s.Has(part)) partPaths_[part] = s.String(part, "");
    s.Finish();
}

void SettingWindow::Awake() { ResolveParts(); }

void SettingWindow::ResolveParts() {
    engine::GameObject& window = gameObject();
    // Returns null for a part the template does not name, but throws when a named path finds no
    // child.
    const auto object = [&](const char* field) -> engine::GameObject* {
        auto it = partPaths_.find(field);
        if (it == partPaths_.end()) return nullptr;
        engine::GameObject* part = window.Find(it->second);
        if (!part)
            throw engine::EngineError("SettingWindow '" + window.name + "': " + field + " '" + it->second +
                                      "' is no child of the window");
        return part;
    };
    // T comes from the field's type, so the same lambda fetches buttons, the slider and the
    // description. A field that is already set is left alone.
    const auto resolve = [&]<class T>(engine::Ref<T>& field, const char* name) {
        if (field) return;
        engine::GameObject* part = object(name);
        if (!part) return;
        T* found = part->GetComponent<T>();
        if (!found)
            throw engine::EngineError("SettingWindow '" + window.name + "': " + name + " '" + partPaths_[name] +
                                      "' lacks the expected component");
        field = found;
    };
    // Marks are plain objects that get switched on and off, so no component is looked up.
    const auto mark = [&](engine::Ref<engine::GameObject>& field, const char* name) {
        if (!field)
            if (engine::GameObject* part = object(name)) field = part;
    };
    resolve(easyBtn, "easyBtn");
    mark(easyMark, "easyMark");
    resolve(normalBtn, "normalBtn");
    mark(normalMark, "normalMark");
    resolve(hardBtn, "hardBtn");
    mark(hardMark, "hardMark");
    resolve(Des, "Des");
    resolve(volumeSlider, "volumeSlider");
    resolve(setEnglishLanguageBtn, "setEnglishLanguageBtn");
    mark(englishMark, "englishMark");
    resolve(setChineseLanguageBtn, "setChineseLanguageBtn");
    mark(chineseMark, "chineseMark");
    resolve(closeBtn, "closeBtn");
    resolve(developerUnlockBtn, "developerUnlockBtn");
}

void SettingWindow::Start() {
    ShowDifficulty();
    if (easyBtn) easyBtn->onClick.AddListener([this] { SetEasyDifficuty(); });
    if (normalBtn) normalBtn->onClick.AddListener([this] { SetNormalDifficuty(); });
    if (hardBtn) hardBtn->onClick.AddListener([this] { SetHardDifficuty(); });
    if (setEnglishLanguageBtn) setEnglishLanguageBtn->onClick.AddListener([this] { ChangeAndSaveLanguage_English(); });
    if (setChineseLanguageBtn) setChineseLanguageBtn->onClick.AddListener([this] { ChangeAndSaveLanguage_Chinese(); });
    if (closeBtn) closeBtn->onClick.AddListener([this] { Close(); });
    // The function is tested at the press and not here, so it may be filled in after the panel has
    // started.
    if (developerUnlockBtn)
        developerUnlockBtn->onClick.AddListener([] {
            if (developerUnlock) developerUnlock();
        });
    // Other code can switch to Chinese through this event, with the same saving and redrawing as a
    // press of the button.
    EventCenter::AddListener<>(EventType::ChangeToSC, this, &SettingWindow::ChangeAndSaveLanguage_Chinese);
    if (volumeSlider) {
        // Setting the value silently keeps the opening panel from calling ResetVolume; 0.5 matches
        // the music player's own default.
        volumeSlider->SetValueWithoutNotify(AudioManager::instance ? AudioManager::instance->volume : 0.5f);
        volumeSlider->onValueChanged.AddListener([this](float value) { ResetVolume(value); });
    }
    // The other mark keeps its state in the template (hidden).
    Show(GameData::playerInfo->LocalLanguage != kChinese ? englishMark : chineseMark, true);
}

// Only switches the matching mark on and hides none, so it relies on the template's marks starting
// hidden. A saved value outside the three settings shows no mark and leaves the description alone.
void SettingWindow::ShowDifficulty() {
    const float saved = GameData::playerInfo->GameDifficuty;
    for (const auto& [setting, mark] : {std::pair{kEasy, &easyMark}, {kNormal, &normalMark}, {kHard, &hardMark}}) {
        if (saved != setting.value) continue;
        Show(*mark, true);
        if (Des) Des->SetArgument(setting.coins);
    }
}

// Unlike ShowDifficulty, this sets all three marks, so the previous choice is cleared. Choosing
// 2.5 shows the normal mark, hides the other two and puts 75 into the description.
void SettingWindow::ChooseDifficulty(float difficulty) {
    for (const auto& [setting, mark] : {std::pair{kEasy, &easyMark}, {kNormal, &normalMark}, {kHard, &hardMark}}) {
        Show(*mark, setting.value == difficulty);
        if (setting.value == difficulty && Des) Des->SetArgument(setting.coins);
    }
    GameData::playerInfo->GameDifficuty = difficulty;
    // The profile is written after the new value is in it; saving earlier would store the old
    // difficulty.
    GameData::SavePlayerInfos(GameData::playerInfo);
}

void SettingWindow::SetEasyDifficuty() { ChooseDifficulty(kEasy.value); }
void SettingWindow::SetNormalDifficuty() { ChooseDifficulty(kNormal.value); }
void SettingWindow::SetHardDifficuty() { ChooseDifficulty(kHard.value); }

void SettingWindow::ResetVolume(float value) {
    // Without a music player the slider moves but changes nothing.
    if (AudioManager::instance) AudioManager::instance->SetVolume(value);
}

// The service switches first and the profile is saved before the broadcast, so a listener of
// LanguageChanged finds the new language in both.
void SettingWindow::ChooseLanguage(int language) {
    LocalizationManager::SetLocal(language);
    Show(chineseMark, language == kChinese);
    Show(englishMark, language == kEnglish);
    GameData::playerInfo->LocalLanguage = language;
    GameData::SavePlayerInfos(GameData::playerInfo);
    EventCenter::Broadcast<>(EventType::LanguageChanged);
}

void SettingWindow::ChangeAndSaveLanguage_Chinese() { ChooseLanguage(kChinese); }
void SettingWindow::ChangeAndSaveLanguage_English() { ChooseLanguage(kEnglish); }

// Only hides the panel; the component and its listeners remain for the next time it is shown.
void SettingWindow::Close() { gameObject().SetActive(false); }

}  // namespace presentation
