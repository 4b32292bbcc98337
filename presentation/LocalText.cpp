/*
 * Keeps a text widget in step with a localized string by listening to it while the component is
 * enabled. Follow and Unfollow pair the listener with enabling and disabling, and SetEntry uses
 * them to swap the string.
 */
#include "presentation/LocalText.h"

#include "engine/core/Settings.h"

namespace presentation {

void LocalText::SetEntry(const std::string& table, const std::string& key) {
    // The listener id belongs to the old string, so it must be removed before that string is
    // replaced.
    Unfollow();
    localText = std::make_unique<engine::LocalizedString>(table, key);
    if (isActiveAndEnabled()) Follow();
}

void LocalText::SetArgument(int value) {
    argument_ = value;
    RefreshString();
}

void LocalText::RefreshString() {
    if (!localText) return;
    localText->SetArguments({std::to_string(argument_)});
    localText->RefreshString();
}

void LocalText::TextUpdate(const std::string& value) {
    if (text) text->text = value;
}

void LocalText::Configure(const nlohmann::ordered_json& settings) {
    engine::SettingsReader s(settings);
    const std::string table = s.String("table", "");
    const std::string key = s.String("entry", "");
    argument_ = s.Int("argument", argument_);
    s.Finish();
    // With either key missing there is no string, and the text stays as it is until SetEntry.
    if (!table.empty() && !key.empty()) localText = std::make_unique<engine::LocalizedString>(table, key);
}

void LocalText::Awake() {
    if (!text) text = GetComponent<engine::UIText>();
}

void LocalText::OnEnable() { Follow(); }
void LocalText::OnDisable() { Unfollow(); }

void LocalText::Follow() {
    // A nonzero id means already listening; a second listener would lose the first one's id.
    if (!localText || listener_) return;
    // The argument goes in first so that text delivered to the listener already carries the
    // number.
    localText->SetArguments({std::to_string(argument_)});
    listener_ = localText->AddChangeListener([this](const std::string& value) { TextUpdate(value); });
}

void LocalText::Unfollow() {
    if (localText && listener_) localText->RemoveChangeListener(listener_);
    listener_ = 0;
}

}  // namespace presentation
