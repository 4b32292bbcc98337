#pragma once
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Where shipped content is read from and where the player's files are written.
//
// The data root holds "GameData/", "Prefab/", images and tables (the source tree's
// assets/ or the copy next to the executable; --data overrides). The writable folder
// is $XDG_DATA_HOME/lanebattle (or ~/.local/share/lanebattle; --save-dir overrides).
namespace Files {

void SetDataRoot(const std::string& folder);
const std::string& DataRoot();
void SetWritableFolder(const std::string& folder);
const std::string& WritableFolder();

// Joins a path below the data root.
std::string DataPath(const std::string& relative);
// Finds a shipped asset by relative path: the data root first, then the folder of
// assets generated at build time (art rendered from its sources). Empty when absent.
std::string FindAsset(const std::string& relative);
void SetGeneratedRoot(const std::string& folder);
const std::string& GeneratedRoot();

// Whole-file access. ReadText throws EngineError naming the file when it cannot be read.
bool Exists(const std::string& path);
std::string ReadText(const std::string& path);
std::optional<std::string> TryReadText(const std::string& path);
void CreateFolders(const std::string& folder);
// Writes the whole file atomically: a temporary file in the same folder, written, synced
// to disk when it replaces an existing file, closed, then renamed over the old one (and
// the folder synced, so the rename itself lasts). Whatever step fails or is cut short,
// the file holds its old content or the new, never part of either. Throws EngineError
// naming the file on failure; the temporary file is removed.
void WriteTextAtomic(const std::string& path, const std::string& text);

// The steps of WriteTextAtomic, in order.
enum class WriteStep { Open, Write, Sync, Close, Rename, SyncFolder };
// For tests: asked before each step; an errno value other than 0 makes that step fail
// with it (a failing Write first writes half the bytes, as a disk that fills up does).
// An empty function removes the fault.
void SetWriteFault(std::function<int(WriteStep)> fault);

}  // namespace Files
}  // namespace engine
