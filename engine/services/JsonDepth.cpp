#include "engine/services/JsonDepth.h"

#include "engine/core/Error.h"

namespace engine {

std::optional<size_t> FindTooDeepJson(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character, whatever it is
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > kMaxJsonDepth) return i;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

std::string TooDeepJsonMessage(const std::string& file, size_t offset) {
    return file + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels (at byte " +
           std::to_string(offset) + ")";
}

void CheckJsonDepth(std::string_view text, const std::string& file) {
    if (const auto offset = FindTooDeepJson(text)) throw EngineError(TooDeepJsonMessage(file, *offset));
}

}  // namespace engine
