#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Listeners.h"

namespace engine {

// One string table: entries by key, each with its text per language code.
// Read from "Localization/<name>.json" under the data root:
//   {"table": "BeginScenceTable", "entries": {"BeginScence_GameTips_0": {"zh": "...", "en": "..."}}}
struct StringTable {
    std::string name;
    std::string file;
    std::map<std::string, std::map<std::string, std::string>> entries;

    bool Has(const std::string& key) const { return entries.count(key) > 0; }
};

// The localization service: string tables by name, the available languages (by
// code; their order is the game's language index: 0 "zh", 1 "en") and the selected
// one ("zh" at start). Tables are read on first use and kept. Lookups of a missing
// table, key or language text throw EngineError naming the table and the key.
class Localization {
public:
    // Tables from "Localization/" under the data root (Files::FindAsset).
    Localization();
    // Tables from `folder`/<name>.json (tests, tools).
    explicit Localization(std::string folder);

    // The game's instance.
    static Localization& Shared();

    const std::vector<std::string>& availableLanguages() const { return languages_; }
    // Replaces the list; the selection moves to the first language if it is not in it.
    void SetAvailableLanguages(std::vector<std::string> codes);
    const std::string& selectedLanguage() const { return languages_[static_cast<size_t>(selected_)]; }
    int selectedIndex() const { return selected_; }
    // Selects by code or index; notifies onLanguageChanged when the language changes.
    void SelectLanguage(const std::string& code);
    void SelectLanguage(int index);
    Listeners<>& onLanguageChanged() { return languageChanged_; }

    const StringTable& GetTable(const std::string& name);
    // The entry's text in the selected language, as written.
    std::string GetString(const std::string& table, const std::string& key);
    // The same with "{0}", "{1}"... replaced by the arguments ("{{" and "}}" are
    // literal braces); a placeholder without an argument is an error.
    std::string GetString(const std::string& table, const std::string& key, const std::vector<std::string>& args);
    // Forgets the loaded tables (after the files changed).
    void ClearTables() { tables_.clear(); }

    // Fills "{n}" placeholders; throws EngineError (with `where` in the message) for a
    // placeholder without an argument or a malformed brace.
    static std::string Format(const std::string& pattern, const std::vector<std::string>& args,
                              const std::string& where = "");

private:
    std::string TablePath(const std::string& name) const;
    const std::string& Text(const std::string& table, const std::string& key);

    std::string folder_;  // empty: under the data root
    std::vector<std::string> languages_{"zh", "en"};
    int selected_ = 0;
    std::map<std::string, std::unique_ptr<StringTable>> tables_;
    Listeners<> languageChanged_;
};

// A localized string that follows the language: its listeners get the text at once
// when they register, and again whenever the language changes or RefreshString runs
// (after new arguments). A scene text registers while it is enabled.
class LocalizedString {
public:
    LocalizedString(std::string table, std::string key);  // on Localization::Shared()
    LocalizedString(Localization& service, std::string table, std::string key);
    ~LocalizedString();
    LocalizedString(const LocalizedString&) = delete;
    LocalizedString& operator=(const LocalizedString&) = delete;

    const std::string& table() const { return table_; }
    const std::string& key() const { return key_; }
    const std::vector<std::string>& arguments() const { return args_; }
    void SetArguments(std::vector<std::string> args) { args_ = std::move(args); }

    // The text now: formatted with the arguments when there are any.
    std::string GetLocalizedString() const;
    int AddChangeListener(std::function<void(const std::string&)> listener);
    void RemoveChangeListener(int id);
    void RefreshString();

private:
    Localization& service_;
    std::string table_, key_;
    std::vector<std::string> args_;
    Listeners<const std::string&> changed_;
    int languageListener_ = 0;  // our listener on the service while we have listeners
};

}  // namespace engine
