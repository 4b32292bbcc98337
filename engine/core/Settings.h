#pragma once
#include <set>
#include <string>
#include <vector>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine {

// Reads a component's template settings. Every key must be read: Finish() raises
// an error naming the first key nobody asked for, so a misspelt setting is caught.
class SettingsReader {
public:
    explicit SettingsReader(const nlohmann::ordered_json& settings) : settings_(settings) {}

    bool Has(const std::string& key) const;
    float Float(const std::string& key, float fallback);
    int Int(const std::string& key, int fallback);
    bool Bool(const std::string& key, bool fallback);
    std::string String(const std::string& key, const std::string& fallback);
    Vec2 Vector(const std::string& key, Vec2 fallback);
    Color Colour(const std::string& key, Color fallback);
    std::vector<std::string> Strings(const std::string& key);
    // The raw value (null when absent), for settings with their own shape.
    const nlohmann::ordered_json* Raw(const std::string& key);
    void Finish() const;

private:
    const nlohmann::ordered_json& settings_;
    std::set<std::string> read_;
};

}  // namespace engine
