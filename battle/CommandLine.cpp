/*
 * Cuts an option's text at its commas and keeps the order; a trailing comma leaves an empty last
 * piece, so "A," is refused like "A,,B" and "".
 */
#include "battle/CommandLine.h"

namespace battle {

std::vector<std::string> SplitIds(const std::string& option, const std::string& text) {
    std::vector<std::string> ids;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        std::string id = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (id.empty()) throw std::invalid_argument(option + ": '" + text + "' has an empty identifier");
        ids.push_back(std::move(id));
        if (comma == std::string::npos) return ids;
        start = comma + 1;
    }
}

}  // namespace battle
