#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/render/TextLines.h"

using engine::BreakLines;

namespace {

// A monospaced face: an ASCII character is one unit wide, anything else two (as Chinese
// glyphs are about twice as wide as Latin ones).
float Width(std::string_view s) {
    float w = 0;
    for (const unsigned char c : s)
        if (c < 0x80)
            w += 1;
        else if ((c & 0xC0) != 0x80)
            w += 2;
    return w;
}

struct Case {
    const char* what;
    const char* text;
    float width;
    const char* lines;
};

class BreakLinesTest : public ::testing::TestWithParam<Case> {};

TEST_P(BreakLinesTest, BreaksWhereTheTextAllows) {
    const Case& c = GetParam();
    EXPECT_EQ(BreakLines(c.text, c.width, Width), c.lines) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BreakLinesTest,
    ::testing::Values(Case{"fits", "短句", 10, "短句"},
                      Case{"Latin at spaces, the space gone", "deals double damage", 12, "deals double\ndamage"},
                      Case{"Chinese between characters", "一二三四五六", 6, "一二三\n四五六"},
                      // 一二三 fill the line, and the comma may not start the next: 三 goes down with it.
                      Case{"no line starts with a comma", "一二三，四五", 6, "一二\n三，四\n五"},
                      Case{"nor with a full stop or closing bracket", "一二三。）四", 6, "一二\n三。）\n四"},
                      Case{"no line ends with an opening bracket", "一二（三）", 6, "一二\n（三）"},
                      Case{"ASCII marks cling to the character before", "一二三,四", 6, "一二\n三,四"},
                      Case{"a word wider than the line is cut", "abcdefgh", 3, "abc\ndef\ngh"},
                      Case{"breaks in the text stay", "一\n二三四五", 4, "一\n二三\n四五"},
                      Case{"Chinese and Latin break between them", "伤害x2", 5, "伤害\nx2"},
                      Case{"leading spaces of a line go", "ab  cd", 2, "ab\ncd"}, Case{"empty", "", 5, ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
