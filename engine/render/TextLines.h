#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Where a text wrapped to a width breaks into lines, with '\n' put in at the breaks.
// Latin words break at spaces (the space goes) and are cut only when one word alone is
// wider than the line. Chinese breaks between any two characters, but as Chinese is set:
// no line starts with a closing mark (，。、；：！？）」… and their ASCII forms) and none ends
// with an opening one (（「“…): the character before a closing mark goes down with it.
// Breaks already in the text stay. `width` measures a piece of the text in the same unit
// as `maxWidth`.
std::string BreakLines(std::string_view text, float maxWidth, const std::function<float(std::string_view)>& width);

}  // namespace engine
