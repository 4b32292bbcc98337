#include "engine/services/Files.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Error.h"

namespace fs = std::filesystem;

namespace engine::Files {

namespace {

std::string DefaultDataRoot() {
    // Next to the installed executable first, then the source tree.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
            if (fs::is_directory(candidate / "GameData", ec)) return candidate.string();
    }
    return LANEBATTLE_SOURCE_ASSETS;
}

std::string DefaultWritableFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "lanebattle").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "lanebattle").string();
    return (fs::temp_directory_path() / "lanebattle").string();
}

std::string& DataRootStorage() {
    static std::string root = DefaultDataRoot();
    return root;
}
std::string& WritableStorage() {
    static std::string folder = DefaultWritableFolder();
    return folder;
}

std::string& GeneratedStorage() {
#ifdef LANEBATTLE_GENERATED_ASSETS
    static std::string root = LANEBATTLE_GENERATED_ASSETS;
#else
    static std::string root;
#endif
    return root;
}

}  // namespace

void SetGeneratedRoot(const std::string& folder) { GeneratedStorage() = folder; }
const std::string& GeneratedRoot() { return GeneratedStorage(); }

std::string FindAsset(const std::string& relative) {
    std::error_code ec;
    for (const std::string* root : {&DataRootStorage(), &GeneratedStorage()}) {
        if (root->empty()) continue;
        const fs::path candidate = fs::path(*root) / relative;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

void SetDataRoot(const std::string& folder) { DataRootStorage() = folder; }
const std::string& DataRoot() { return DataRootStorage(); }
void SetWritableFolder(const std::string& folder) { WritableStorage() = folder; }
const std::string& WritableFolder() { return WritableStorage(); }

std::string DataPath(const std::string& relative) { return (fs::path(DataRoot()) / relative).string(); }

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::optional<std::string> TryReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::string ReadText(const std::string& path) {
    auto text = TryReadText(path);
    if (!text) throw EngineError(path + ": cannot be read");
    return *text;
}

void CreateFolders(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw EngineError(folder + ": cannot create folder: " + ec.message());
}

void WriteTextAtomic(const std::string& path, const std::string& text) {
    const fs::path target(path);
    if (target.has_parent_path()) CreateFolders(target.parent_path().string());
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    // Replacing a file syncs the new bytes to disk before the rename, so a crash leaves the
    // old file or the new one. A file that did not exist has nothing to lose, and the first
    // start writes many of them: flushing is enough there.
    const bool replacing = Exists(path);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) throw EngineError(path + ": cannot write");
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
                         (!replacing || ::fsync(::fileno(f)) == 0);
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::remove(temp.c_str());
        throw EngineError(path + ": cannot write");
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw EngineError(path + ": cannot replace: " + ec.message());
    }
}

}  // namespace engine::Files
