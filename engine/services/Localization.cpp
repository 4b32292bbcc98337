/*
 * Looks up texts by table, key and selected language, and tells listeners when the language
 * changes. A table is read from its JSON file on first request, checked in full and then kept, so
 * later lookups touch only memory. Placeholders are filled at each lookup that passes arguments,
 * from the stored pattern. A LocalizedString holds a reference to its service, which must outlive
 * it, and passes the service's language changes on to its own listeners as finished text.
 */
#include "engine/services/Localization.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Error.h"
#include "engine/services/Files.h"
#include "engine/services/JsonDepth.h"

namespace engine {

namespace {

std::string Where(const std::string& table, const std::string& key) {
    return "localization table '" + table + "', key '" + key + "'";
}

}  // namespace

Localization::Localization() = default;
Localization::Localization(std::string folder) : folder_(std::move(folder)) {}

Localization& Localization::Shared() {
    static Localization shared;
    return shared;
}

void Localization::SetAvailableLanguages(std::vector<std::string> codes) {
    if (codes.empty()) throw EngineError("localization: the list of languages is empty");
    // Copied, because selectedLanguage() returns a reference into the list that the next line
    // replaces.
    const std::string before = selectedLanguage();
    languages_ = std::move(codes);
    auto it = std::find(languages_.begin(), languages_.end(), before);
    // The index follows the code: with "en" selected at 1, a new list {"en", "zh"} gives index 0,
    // and no listener is called since the language is the same.
    selected_ = it == languages_.end() ? 0 : static_cast<int>(it - languages_.begin());
    if (selectedLanguage() != before) languageChanged_.Invoke();
}

void Localization::SelectLanguage(const std::string& code) {
    auto it = std::find(languages_.begin(), languages_.end(), code);
    if (it == languages_.end()) throw EngineError("localization: unknown language '" + code + "'");
    SelectLanguage(static_cast<int>(it - languages_.begin()));
}

void Localization::SelectLanguage(int index) {
    if (index < 0 || index >= static_cast<int>(languages_.size()))
        throw EngineError("localization: no language with index " + std::to_string(index));
    if (index == selected_) return;
    // Set before the listeners run, so that a text they look up is already in the new language.
    selected_ = index;
    languageChanged_.Invoke();
}

std::string Localization::TablePath(const std::string& name) const {
    const std::string relative = "Localization/" + name + ".json";
    if (!folder_.empty()) return (std::filesystem::path(folder_) / (name + ".json")).string();
    const std::string found = Files::FindAsset(relative);
    // When the asset is found nowhere, the path under the data root is returned all the same, so
    // the read fails with an error naming the place where the file is expected.
    return found.empty() ? Files::DataPath(relative) : found;
}

// Returns a reference into the cache, valid until ClearTables. The table is stored only after each
// check has passed, so a failed load leaves nothing behind and the next call reads the file again.
const StringTable& Localization::GetTable(const std::string& name) {
    if (auto it = tables_.find(name); it != tables_.end()) return *it->second;
    const std::string file = TablePath(name);
    const auto text = Files::TryReadText(file);
    if (!text) throw EngineError(file + ": localization table '" + name + "' not found");
    // Must come before the parse, since it is what bounds the nesting of the parsed value.
    CheckJsonDepth(*text, file);
    nlohmann::ordered_json doc;
    try {
        doc = nlohmann::ordered_json::parse(*text);
    } catch (const nlohmann::json::exception& e) {  // also a number out of range (1e400)
        throw EngineError(file + ": malformed localization table: " + e.what());
    }
    if (!doc.is_object()) throw EngineError(file + ": expected an object with \"table\" and \"entries\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "table" && it.key() != "entries") throw EngineError(file + ": unknown key '" + it.key() + "'");
    const auto tableName = doc.find("table");
    if (tableName == doc.end() || !tableName->is_string()) throw EngineError(file + ": table: missing or not a string");
    // The name inside the file must match the requested one, so a file copied or renamed without
    // editing its "table" is refused.
    if (tableName->get<std::string>() != name)
        throw EngineError(file + ": table: names '" + tableName->get<std::string>() + "', expected '" + name + "'");
    const auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object()) throw EngineError(file + ": entries: missing or not an object");

    auto table = std::make_unique<StringTable>();
    table->name = name;
    table->file = file;
    for (auto e = entries->begin(); e != entries->end(); ++e) {
        const std::string at = file + ": entries." + e.key();
        if (!e.value().is_object()) throw EngineError(at + ": expected an object of texts by language");
        // Creates the entry even when its object holds no texts; Text then reports a missing
        // language rather than a missing key.
        auto& texts = table->entries[e.key()];
        for (auto t = e.value().begin(); t != e.value().end(); ++t) {
            // Languages are checked against the list as it stands at load time, so a longer list
            // has to be set before a table using its codes is first read.
            if (std::find(languages_.begin(), languages_.end(), t.key()) == languages_.end())
                throw EngineError(at + "." + t.key() + ": unknown language '" + t.key() + "'");
            if (!t.value().is_string()) throw EngineError(at + "." + t.key() + ": expected a string");
            texts[t.key()] = t.value().get<std::string>();
        }
    }
    return *tables_.emplace(name, std::move(table)).first->second;
}

const std::string& Localization::Text(const std::string& table, const std::string& key) {
    const StringTable& t = GetTable(table);
    auto entry = t.entries.find(key);
    if (entry == t.entries.end()) throw EngineError(t.file + ": " + Where(table, key) + ": no such entry");
    auto text = entry->second.find(selectedLanguage());
    if (text == entry->second.end())
        throw EngineError(t.file + ": " + Where(table, key) + ": no text in language '" + selectedLanguage() + "'");
    return text->second;
}

// Returns the pattern unformatted: "{0}" and "{{" come back as written.
std::string Localization::GetString(const std::string& table, const std::string& key) { return Text(table, key); }

std::string Localization::GetString(const std::string& table, const std::string& key,
                                    const std::vector<std::string>& args) {
    return Format(Text(table, key), args, Where(table, key));
}

std::string Localization::Format(const std::string& pattern, const std::vector<std::string>& args,
                                 const std::string& where) {
    // Always throws, so the code after a call to it relies on not being reached.
    const auto fail = [&](const std::string& why) {
        throw EngineError((where.empty() ? std::string() : where + ": ") + why + " in \"" + pattern + "\"");
    };
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '}') {
            // Braces pair up from the left: "}}}" gives one '}' and then fails on the third.
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            fail("a lone '}'");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const size_t close = pattern.find('}', i);
        if (close == std::string::npos) fail("an unclosed '{'");
        const std::string number = pattern.substr(i + 1, close - i - 1);
        // Four digits at most keep std::stoul within range. Signs and spaces are refused, while
        // leading zeros pass, so "{01}" means argument 1.
        if (number.empty() || number.size() > 4 ||
            !std::all_of(number.begin(), number.end(), [](char d) { return d >= '0' && d <= '9'; }))
            fail("a placeholder '{" + number + "}' that is not an argument number");
        const size_t index = std::stoul(number);
        if (index >= args.size())
            fail("placeholder {" + number + "} without an argument (" + std::to_string(args.size()) + " given)");
        // The argument is appended without being scanned, so braces inside it stay literal.
        // "{0}/{1}" with "3" and "10" gives "3/10".
        out += args[index];
        i = close;
    }
    return out;
}

// ---- LocalizedString ----

LocalizedString::LocalizedString(std::string table, std::string key)
    : LocalizedString(Localization::Shared(), std::move(table), std::move(key)) {}

LocalizedString::LocalizedString(Localization& service, std::string table, std::string key)
    : service_(service), table_(std::move(table)), key_(std::move(key)) {}

LocalizedString::~LocalizedString() {
    // The service's listener captures this object, so it must be gone before the object is.
    if (languageListener_) service_.onLanguageChanged().RemoveListener(languageListener_);
}

std::string LocalizedString::GetLocalizedString() const {
    // Without arguments the text skips Format, so "{{" stays doubled; with at least one argument
    // it becomes "{".
    return args_.empty() ? service_.GetString(table_, key_) : service_.GetString(table_, key_, args_);
}

int LocalizedString::AddChangeListener(std::function<void(const std::string&)> listener) {
    const std::string now = GetLocalizedString();  // a bad table or key fails here, before registering
    const int id = changed_.AddListener(listener);
    // One listener on the service serves all of ours. An id of 0 stands for none, which relies on
    // AddListener not handing out 0.
    if (!languageListener_) languageListener_ = service_.onLanguageChanged().AddListener([this] { RefreshString(); });
    // Only the new listener is called here; those registered earlier already have the text.
    listener(now);
    return id;
}

void LocalizedString::RemoveChangeListener(int id) {
    changed_.RemoveListener(id);
    // When the last listener leaves, the service is let go too; the next AddChangeListener
    // registers there again.
    if (changed_.size() == 0 && languageListener_) {
        service_.onLanguageChanged().RemoveListener(languageListener_);
        languageListener_ = 0;
    }
}

void LocalizedString::RefreshString() {
    // With nobody listening the text is not looked up, so a missing table or key raises no error
    // here.
    if (changed_.size() == 0) return;
    changed_.Invoke(GetLocalizedString());
}

}  // namespace engine
