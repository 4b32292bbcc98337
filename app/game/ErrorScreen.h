#pragma once
#include <string>

namespace engine {
class World;
}

namespace lanebattle {

// The screen a fault the game cannot go on from ends on, instead of a window that
// vanishes: what is wrong (the message names the file and key), where it happened,
// where the log is, and a quit button.
void RegisterErrorScreen(engine::World& world);

// Reports the fault: the same text to standard error and, appended, to the log file in
// the save folder. Returns the log's path (empty when it could not be written).
std::string LogFault(const std::string& what, const std::string& where);

// LogFault, then the error screen in place of the scene (nothing is saved on the way).
void ShowErrorScreen(engine::World& world, const std::string& what, const std::string& where = "");

}  // namespace lanebattle
