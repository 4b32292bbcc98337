#pragma once
#include <bitset>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Reads a component's template settings. Every key must be read: Finish() raises
// an error naming the first key nobody asked for, so a misspelt setting is caught.
class SettingsReader {
public:
    explicit SettingsReader(const nlohmann::ordered_json& settings);

    bool Has(std::string_view key) const;
    float Float(std::string_view key, float fallback);
    int Int(std::string_view key, int fallback);
    bool Bool(std::string_view key, bool fallback);
    // The text as the settings keep it, or the fallback for a key not there: the
    // reference lives as long as the settings, or as the fallback given.
    const std::string& String(std::string_view key, const std::string& fallback);
    Vec2 Vector(std::string_view key, Vec2 fallback);
    Color Colour(std::string_view key, Color fallback);
    std::vector<std::string> Strings(std::string_view key);
    // The raw value (null when absent), for settings with their own shape.
    const nlohmann::ordered_json* Raw(std::string_view key);
    void Finish() const;

private:
    const nlohmann::ordered_json& settings_;
    // The entries when the settings are an object (null otherwise), asked for once: every
    // unit made is configured from its template's settings again, a handful of keys each.
    using Entry = std::pair<const std::string, nlohmann::ordered_json>;
    const Entry* entries_ = nullptr;
    size_t count_ = 0;
    // Which of the settings' entries were read, by their place (each unit is made from
    // its template's settings again: no allocation per key read).
    std::bitset<64> read_;
    std::vector<bool> readBeyond_;  // entries past the 64th, rarely any
    void MarkBeyond(size_t place);  // marks an entry past the 64th as read
};

}  // namespace engine
