#include "engine/render/TextLines.h"

#include <vector>

namespace engine {

namespace {

// One code point of UTF-8 at `at`; its length goes to `length` (1 for a stray byte).
char32_t Decode(std::string_view s, size_t at, size_t& length) {
    const auto b = static_cast<unsigned char>(s[at]);
    const size_t need = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (need == 1 || at + need > s.size()) {
        length = 1;
        return b;
    }
    char32_t cp = b & (0xFF >> (need + 1));
    for (size_t k = 1; k < need; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[at + k]) & 0x3F);
    length = need;
    return cp;
}

bool Closing(char32_t c) {
    static constexpr std::u32string_view marks = U"，。、；：！？）」』】》〉〕”’…—％．,.;:!?)]}%";
    return marks.find(c) != std::u32string_view::npos;
}

bool Opening(char32_t c) {
    static constexpr std::u32string_view marks = U"（「『【《〈〔“‘([{";
    return marks.find(c) != std::u32string_view::npos;
}

// Set one by one, with a break allowed on either side: Chinese, its marks, dashes.
bool StandsAlone(char32_t c) { return c >= 0x2000; }

// The pieces a line may break between: a space, or text that stays whole (a Latin word,
// a Chinese character with the marks that cling to it).
struct Piece {
    std::string_view text;
    bool space = false;
};

std::vector<Piece> Pieces(std::string_view line) {
    struct Unit {
        size_t begin, end;
        char32_t first, last;
        bool space;
    };
    std::vector<Unit> units;
    for (size_t i = 0; i < line.size();) {
        size_t n = 0;
        const char32_t c = Decode(line, i, n);
        const bool space = c == U' ' || c == U'\t';
        const bool alone = StandsAlone(c);
        if (!space && !alone && !units.empty() && !units.back().space && !StandsAlone(units.back().last)) {
            units.back().end = i + n;  // the word goes on
            units.back().last = c;
        } else {
            units.push_back({i, i + n, c, c, space});
        }
        i += n;
    }
    std::vector<Piece> pieces;
    bool glueNext = false;
    size_t begin = 0;
    for (size_t k = 0; k < units.size(); ++k) {
        const Unit& u = units[k];
        const bool clings = !pieces.empty() && !pieces.back().space && !u.space && (glueNext || Closing(u.first));
        if (clings) {
            pieces.back().text = line.substr(begin, u.end - begin);
        } else {
            begin = u.begin;
            pieces.push_back({line.substr(u.begin, u.end - u.begin), u.space});
        }
        glueNext = !u.space && Opening(u.last);
    }
    return pieces;
}

// A piece wider than the line alone: cut between code points, as much as fits each time.
void Cut(std::string_view piece, float maxWidth, const std::function<float(std::string_view)>& width, std::string& out,
         std::string& line) {
    for (size_t i = 0; i < piece.size();) {
        size_t n = 0;
        Decode(piece, i, n);
        const std::string_view c = piece.substr(i, n);
        if (!line.empty() && width(line + std::string(c)) > maxWidth) {
            out += line;
            out += '\n';
            line.clear();
        }
        line += c;
        i += n;
    }
}

}  // namespace

std::string BreakLines(std::string_view text, float maxWidth, const std::function<float(std::string_view)>& width) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line;
        std::string_view pendingSpace;
        for (const Piece& p : Pieces(text.substr(start, end - start))) {
            if (p.space) {
                if (!line.empty()) pendingSpace = p.text;
                continue;
            }
            std::string candidate = line;
            candidate += pendingSpace;
            candidate += p.text;
            pendingSpace = {};
            if (width(candidate) <= maxWidth) {
                line = std::move(candidate);
                continue;
            }
            if (!line.empty()) {
                out += line;
                out += '\n';
                line.clear();
            }
            if (width(p.text) > maxWidth)
                Cut(p.text, maxWidth, width, out, line);
            else
                line = std::string(p.text);
        }
        out += line;
        if (end >= text.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace engine
