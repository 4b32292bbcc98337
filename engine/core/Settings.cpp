#include "engine/core/Settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Error.h"

namespace engine {

namespace {
[[noreturn]] void Bad(const std::string& key, const char* expected) {
    throw EngineError("setting '" + key + "': expected " + expected);
}
}  // namespace

bool SettingsReader::Has(const std::string& key) const { return settings_.contains(key); }

const nlohmann::ordered_json* SettingsReader::Raw(const std::string& key) {
    read_.insert(key);
    auto it = settings_.find(key);
    return it == settings_.end() ? nullptr : &*it;
}

float SettingsReader::Float(const std::string& key, float fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_number()) Bad(key, "a number");
    return v->get<float>();
}

int SettingsReader::Int(const std::string& key, int fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_number_integer()) Bad(key, "an integer");
    return v->get<int>();
}

bool SettingsReader::Bool(const std::string& key, bool fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_boolean()) Bad(key, "true or false");
    return v->get<bool>();
}

std::string SettingsReader::String(const std::string& key, const std::string& fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_string()) Bad(key, "a string");
    return v->get<std::string>();
}

Vec2 SettingsReader::Vector(const std::string& key, Vec2 fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) Bad(key, "[x, y]");
    return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

Color SettingsReader::Colour(const std::string& key, Color fallback) {
    const auto* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_array() || (v->size() != 3 && v->size() != 4)) Bad(key, "[r, g, b] or [r, g, b, a]");
    for (auto& e : *v)
        if (!e.is_number()) Bad(key, "[r, g, b] or [r, g, b, a]");
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), v->size() == 4 ? (*v)[3].get<float>() : 1.0f};
}

std::vector<std::string> SettingsReader::Strings(const std::string& key) {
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
    for (auto it = settings_.begin(); it != settings_.end(); ++it)
        if (!read_.count(it.key())) throw EngineError("unknown setting '" + it.key() + "'");
}

}  // namespace engine
