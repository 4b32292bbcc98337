#pragma once
// Runs one of the built executables as a shell command and keeps what it said.
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tooltest {

// The whole file, byte for byte ("" when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An executable of the build tree.
inline std::string Exe(const char* name) { return (std::filesystem::path(LANEBATTLE_BUILD_DIR) / name).string(); }

struct ToolRun {
    int exitCode = -1;  // -1 when it did not exit by itself
    std::string out;
    std::string err;  // empty when standard error was folded into `out`
};

enum class Errors { Apart, IntoOut };

// Runs `command` through the shell; standard error is kept apart (in a file of its own while it
// runs) or folded into the output.
inline ToolRun RunTool(const std::string& command, Errors errors = Errors::Apart) {
    static int runs = 0;
    const std::filesystem::path errFile =
        std::filesystem::temp_directory_path() /
        ("lanebattle-tool-stderr-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    const std::string line =
        command + (errors == Errors::IntoOut ? std::string(" 2>&1") : " 2>'" + errFile.string() + "'");
    ToolRun run;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (errors == Errors::Apart) {
        run.err = ReadFile(errFile);
        std::filesystem::remove(errFile);
    }
    return run;
}

}  // namespace tooltest
