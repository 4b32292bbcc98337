/*
 * Scans JSON text character by character without parsing it. One pass counts open brackets, so
 * that text nested too deep can be refused before it is parsed; the other drops the layout between
 * tokens. Both step over strings and their escapes, and neither checks that the text is valid
 * JSON.
 */
#include "engine/services/JsonDepth.h"

#include <algorithm>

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
                // The 64th open bracket passes and the 65th is reported, so 65 '[' in a row give
                // offset 64.
                if (++depth > kMaxJsonDepth) return i;
                break;
            case ']':
            case '}':
                // A stray closer must not take the depth below zero, or it would hide a level of
                // later nesting.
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

namespace {
bool Layout(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Characters of a number or a word (true, false, null): two of them must stay apart.
bool WordPart(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' ||
           c == '.';
}
}  // namespace

std::string CompactJson(std::string_view text) {
    std::string out(text.size(), '\0');  // written by place: a text is read once, and in full
    size_t written = 0;
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const char c = text[i];
        if (c == '"') {  // a string, copied as it is up to its closing quote
            size_t end = i + 1;
            while (end < size && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            // An unclosed string can carry end past the text; the clamp keeps the copy inside it.
            end = std::min(end + 1, size);
            text.copy(out.data() + written, end - i, i);
            written += end - i;
            i = end;
            continue;
        }
        if (!Layout(c)) {
            out[written++] = c;
            ++i;
            continue;
        }
        size_t next = i + 1;
        while (next < size && Layout(text[next])) ++next;
        // Testing written first also keeps out[written - 1] from reading before the buffer. "1 2"
        // keeps its space, while "[1, 2]" becomes "[1,2]".
        if (written == 0 || (next < size && WordPart(out[written - 1]) && WordPart(text[next]))) out[written++] = ' ';
        i = next;
    }
    out.resize(written);
    return out;
}

}  // namespace engine
