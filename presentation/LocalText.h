#pragma once
// A scene text that follows a localized string: filled when enabled, and again at
// once whenever the language or its argument changes.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/Localization.h"
#include "engine/ui/Widgets.h"

namespace presentation {

class LocalText : public engine::Component {
public:
    engine::Ref<engine::UIText> text;  // the text it fills; by default the one on its object
    std::unique_ptr<engine::LocalizedString> localText;

    // Follows entry `key` of `table` (while enabled: at once).
    void SetEntry(const std::string& table, const std::string& key);
    // The string's one argument, "{0}" in the entry.
    int argument() const { return argument_; }
    void SetArgument(int value);
    // Fills the text again from the string and its argument.
    void RefreshString();
    void TextUpdate(const std::string& value);

    // Template settings: "table", "entry", "argument".
    void Configure(const nlohmann::ordered_json& settings) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Follow();
    void Unfollow();
    int argument_ = 0;
    int listener_ = 0;
};

}  // namespace presentation
