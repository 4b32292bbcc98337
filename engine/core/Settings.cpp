/*
 * Looks up typed values in a JSON object and remembers which entries were asked for, so that
 * leftovers can be reported. The typed getters go through Raw, which finds an entry by a linear
 * walk and marks its place. An absent key gives the fallback (an empty list for Strings), and a
 * value of the wrong kind throws EngineError. Finish is called last, since it throws for the first
 * entry still unmarked. The reader points into the settings, which must outlive it.
 */
#include "engine/core/Settings.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/Error.h"

namespace engine {

namespace {
[[noreturn]] void Bad(std::string_view key, const char* expected) {
    throw EngineError("setting '" + std::string(key) + "': expected " + expected);
}
}  // namespace

SettingsReader::SettingsReader(const nlohmann::ordered_json& settings) : settings_(settings) {
    if (!settings.is_object()) return;
    // The entries in their order, walked as the plain list they are (the json iterator asks
    // the value's kind again at every step).
    const auto& entries = settings.get_ref<const nlohmann::ordered_json::object_t&>();
    entries_ = entries.data();
    count_ = entries.size();
}

// Marks nothing: a key only tested here still counts as unknown in Finish.
bool SettingsReader::Has(std::string_view key) const {
    for (size_t i = 0; i < count_; ++i)
        if (entries_[i].first == key) return true;
    return false;
}

const nlohmann::ordered_json* SettingsReader::Raw(std::string_view key) {
    for (size_t place = 0; place < count_; ++place) {
        if (entries_[place].first != key) continue;
        if (place < read_.size()) {
            read_.set(place);
        } else {
            MarkBeyond(place);
        }
        return &entries_[place].second;
    }
    return nullptr;
}

void SettingsReader::MarkBeyond(size_t place) {
    const size_t beyond = place - read_.size();
    // Place 70 is index 6 here, so the list grows to 7; the max keeps a later read of place 65
    // from shrinking it.
    readBeyond_.resize(std::max(readBeyond_.size(), beyond + 1));
    readBeyond_[beyond] = true;
}

float SettingsReader::Float(std::string_view key, float fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_number()) Bad(key, "a number");
    return v->get<float>();
}

int SettingsReader::Int(std::string_view key, int fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    // A number written 2.0 is a float to the json library, so it is refused.
    if (!v->is_number_integer()) Bad(key, "an integer");
    return v->get<int>();
}

bool SettingsReader::Bool(std::string_view key, bool fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_boolean()) Bad(key, "true or false");
    return v->get<bool>();
}

const std::string& SettingsReader::String(std::string_view key, const std::string& fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_string()) Bad(key, "a string");
    return v->get_ref<const std::string&>();
}

Vec2 SettingsReader::Vector(std::string_view key, Vec2 fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    // The size is tested first, as indexing a const array past its end is undefined.
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) Bad(key, "[x, y]");
    return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

Color SettingsReader::Colour(std::string_view key, Color fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_array() || (v->size() != 3 && v->size() != 4)) Bad(key, "[r, g, b] or [r, g, b, a]");
    for (auto& e : *v)
        if (!e.is_number()) Bad(key, "[r, g, b] or [r, g, b, a]");
    // Without a fourth number the alpha is 1: [1, 0, 0] gives {1, 0, 0, 1}.
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(),
            v->size() == 4 ? (*v)[3].get<float>() : 1.0f};
}

std::vector<std::string> SettingsReader::Strings(std::string_view key) {
    const auto* v = Raw(key);
    std::vector<std::string> out;
    if (!v) return out;
    if (!v->is_array()) Bad(key, "a list of strings");
    for (auto& e : *v) {
        if (!e.is_string()) Bad(key, "a list of strings");
        out.push_back(e.get<std::string>());
    }
    return out;
}

void SettingsReader::Finish() const {
    // A place past the end of readBeyond_ was never marked, as that list reaches only to the
    // furthest one read.
    const auto unread = [&](size_t place) {
        return !(place < read_.size() ? read_.test(place)
                                      : place - read_.size() < readBeyond_.size() && readBeyond_[place - read_.size()]);
    };
    if (entries_) {
        // Every entry read, the most common end, is one comparison of the marks.
        const uint64_t all = count_ >= 64 ? ~uint64_t{0} : (uint64_t{1} << count_) - 1;
        // Three entries make the mask 0b111. Past 64 the bitset can't speak for every entry, so
        // the walk below decides.
        if (count_ <= 64 && read_.to_ullong() == all) return;
        for (size_t place = 0; place < count_; ++place)
            if (unread(place)) throw EngineError("unknown setting '" + entries_[place].first + "'");
        return;
    }
    // Null settings have nothing to walk and pass; for an array or a number, key() throws the json
    // library's own exception.
    size_t place = 0;
    for (auto it = settings_.begin(); it != settings_.end(); ++it)  // (asks a value that is not an object for a key)
        if (unread(place++)) throw EngineError("unknown setting '" + it.key() + "'");
}

}  // namespace engine
