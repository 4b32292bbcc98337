#pragma once
// What the command lines of lanebattle and lanebattle-sim read alike: numbers taken whole and in
// range, and lists of identifiers. Each error names the option and the text given.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace battle {

// The whole text as a number ("12abc" and "" are refused).
template <class T>
T ParseNumber(const std::string& option, const std::string& text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(option + ": '" + text + "' is not a number");
    return value;
}

// A whole number of at least `low`.
template <class T>
T ParseAtLeast(const std::string& option, const std::string& text, T low) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low)
        throw std::invalid_argument(option + ": '" + text + "' is not a whole number of at least " +
                                    std::to_string(low));
    return value;
}

// A finite number in [low, high] (above low when `lowIncluded` is false): "inf", "nan" and "1e30"
// are refused, not carried into the battle's arithmetic.
template <class T>
T ParseBounded(const std::string& option, const std::string& text, T low, T high, bool lowIncluded = true) {
    const T value = ParseNumber<T>(option, text);
    if (!std::isfinite(value) || value > high || value < low || (!lowIncluded && value == low)) {
        const auto plain = [](double v) {  // 100000, not 1e+05
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.10g", v);
            return std::string(buffer);
        };
        throw std::invalid_argument(option + ": '" + text + "' must be " + (lowIncluded ? "from " : "above ") +
                                    plain(low) + (lowIncluded ? " to " : " and at most ") + plain(high));
    }
    return value;
}

// "A,B,C" as its identifiers; an empty one ("A,,B") is refused.
std::vector<std::string> SplitIds(const std::string& option, const std::string& text);

}  // namespace battle
