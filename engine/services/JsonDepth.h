#pragma once
// Every file the game reads from outside (shipped data, saves, templates, clips,
// string tables) is refused when its arrays and objects nest deeper than this, before
// it is parsed: copying, writing and reading a parsed value recurse once per level, so
// a file nested some thousands deep would overflow the stack. The deepest shipped file
// nests 10 levels.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxJsonDepth = 64;

// The byte offset of the first '[' or '{' that opens level kMaxJsonDepth + 1, or
// nothing when the text stays within the bound. Brackets inside strings do not count.
std::optional<size_t> FindTooDeepJson(std::string_view text);

// Throws EngineError "FILE: nested deeper than 64 levels (at byte N)" when the text is
// too deep.
void CheckJsonDepth(std::string_view text, const std::string& file);

// The message CheckJsonDepth gives, for readers that raise their own error type.
std::string TooDeepJsonMessage(const std::string& file, size_t offset);

// The text without the spaces, tabs and line breaks between its parts, for a parser that
// takes them one by one (our templates and clips are half indentation). What it reads is
// the same value; a text that is not JSON stays wrong (a run between two parts of one
// word, "1 2" or "true false", is kept as one space, and so is a run at the very start).
// Errors name places in the text as written: a reader whose compact text fails reads
// the text as written again for its error.
std::string CompactJson(std::string_view text);

}  // namespace engine
