#pragma once
#include <functional>
// The settings panel: difficulty (saved in the profile at once), music volume (for
// this run of the application only) and language (saved in the profile).
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace presentation {

class LocalText;

class SettingWindow : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefab/UI/SettingWindow";

    engine::Ref<engine::Button> easyBtn;
    engine::Ref<engine::GameObject> easyMark;
    engine::Ref<engine::Button> normalBtn;
    engine::Ref<engine::GameObject> normalMark;
    engine::Ref<engine::Button> hardBtn;
    engine::Ref<engine::GameObject> hardMark;
    engine::Ref<LocalText> Des;  // the difficulty description; its argument is the coins of a won run stage
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Button> setEnglishLanguageBtn;
    engine::Ref<engine::GameObject> englishMark;
    engine::Ref<engine::Button> setChineseLanguageBtn;
    engine::Ref<engine::GameObject> chineseMark;
    engine::Ref<engine::Button> closeBtn;
    // A developer button: every level and troop opened (the run mode with them). The menu
    // fills the door in; without it the button does nothing.
    engine::Ref<engine::Button> developerUnlockBtn;
    static inline std::function<void()> developerUnlock;  // hides the panel; SetActive(true) shows it again

    void ShowDifficulty();
    void ResetVolume(float value);
    void SetEasyDifficuty();
    void SetNormalDifficuty();
    void SetHardDifficuty();
    void ChangeAndSaveLanguage_Chinese();
    void ChangeAndSaveLanguage_English();
    void Close();

    // Template settings name the parts by child path, one key per field above.
    void Configure(const nlohmann::ordered_json& settings) override;
    void Awake() override;
    void Start() override;

private:
    void ChooseDifficulty(float difficulty);
    void ChooseLanguage(int language);
    void ResolveParts();
    std::map<std::string, std::string> partPaths_;  // field name -> child path
};

}  // namespace presentation
