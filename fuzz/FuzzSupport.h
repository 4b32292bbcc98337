#pragma once
// What the fuzz targets share: reading one record file the two ways the game does (as a
// shipped file, as a saved one), and a scratch folder of the target's own.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "data/DataError.h"
#include "data/Json.h"
#include "data/Log.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A fault the sanitizers cannot see (a record that does not survive its own writing):
// stop with a message, so libFuzzer keeps the input.
[[noreturn]] inline void Fault(const std::string& what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

// Reads the text as the file wrapper T, strictly (shipped) and leniently (saved). Whatever
// reads must write back and read again to the same text; whatever does not read must say
// so with a DataError, never another exception, a crash or a sanitizer report.
template <class T>
void ReadRecordFile(std::string_view text, const std::string& file) {
    for (const data::ReadMode mode : {data::ReadMode::Shipped, data::ReadMode::Saved}) {
        T record;
        try {
            data::FromJson(text, record, file, mode);
        } catch (const data::DataError&) {
            continue;
        }
        const std::string written = data::ToJson(record);
        T again;
        try {
            data::FromJson(written, again, file, mode);
        } catch (const data::DataError& e) {
            Fault(std::string("a record read does not read back after writing: ") + e.what());
        }
        if (data::ToJson(again) != written) Fault("a record read changes when written and read again: " + written);
    }
}

inline void QuietLog() {
    data::SetLogSink([](const std::string&) {});
}

// A fresh folder for this process, in memory when the system has one.
inline std::filesystem::path ScratchFolder(const std::string& name) {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    const auto folder = base / ("lanebattle-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace fuzz
