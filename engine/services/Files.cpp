#include "engine/services/Files.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace {

std::function<int(WriteStep)>& WriteFault() {
    static std::function<int(WriteStep)> fault;
    return fault;
}

// 0, or the errno the test's fault gives this step.
int InjectedError(WriteStep step) { return WriteFault() ? WriteFault()(step) : 0; }

// Every byte, through short writes and interruptions; false with errno set on failure.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    size_t end = text.size();
    const int injected = InjectedError(WriteStep::Write);
    if (injected) end = text.size() / 2;
    while (done < end) {
        const ssize_t n = ::write(fd, text.data() + done, end - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    if (injected) errno = injected;
    return !injected;
}

bool SyncFolder(const fs::path& folder) {
    if (const int injected = InjectedError(WriteStep::SyncFolder)) {
        errno = injected;
        return false;
    }
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

void SetWriteFault(std::function<int(WriteStep)> fault) { WriteFault() = std::move(fault); }

void WriteTextAtomic(const std::string& path, const std::string& text) {
    const fs::path target(path);
    if (target.has_parent_path()) CreateFolders(target.parent_path().string());
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    auto fail = [&](const char* what, int error) {
        ::unlink(temp.c_str());
        throw EngineError(path + ": " + what + ": " + std::strerror(error));
    };
    // Replacing a file syncs the new bytes to disk before the rename, so a crash of the
    // machine leaves the old file or the new one. A file that did not exist has nothing to
    // lose, and the first start writes many of them: the rename alone is enough there.
    const bool replacing = Exists(path);
    int injected = InjectedError(WriteStep::Open);
    const int fd = injected ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot write", injected ? injected : errno);
    if (!WriteAll(fd, text)) {
        const int error = errno;
        ::close(fd);
        fail("cannot write", error);
    }
    if (replacing) {
        injected = InjectedError(WriteStep::Sync);
        if (injected || ::fsync(fd) != 0) {
            const int error = injected ? injected : errno;
            ::close(fd);
            fail("cannot write", error);
        }
    }
    injected = InjectedError(WriteStep::Close);
    if (::close(fd) != 0 || injected) fail("cannot write", injected ? injected : errno);
    injected = InjectedError(WriteStep::Rename);
    if (injected || ::rename(temp.c_str(), path.c_str()) != 0) fail("cannot replace", injected ? injected : errno);
    // The new file is in place; a folder that cannot be synced only leaves the rename to
    // the system's own flush, and the save is not repeated for it.
    if (replacing) SyncFolder(target.parent_path());
}

}  // namespace engine::Files
