#pragma once
// A save folder of the running test's own: emptied when made, the game's writable folder while
// it lives, removed with it (the writable folder goes back to what it was).
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/services/Files.h"

namespace enginetest {

class ScratchSaveFolder {
public:
    // `kind` tells the folders of the test executables apart: "lanebattle-KIND-PID-TEST".
    explicit ScratchSaveFolder(const std::string& kind)
        : path_(std::filesystem::temp_directory_path() /
                ("lanebattle-" + kind + "-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          old_(engine::Files::WritableFolder()) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        engine::Files::SetWritableFolder(path_.string());
    }
    ~ScratchSaveFolder() {
        engine::Files::SetWritableFolder(old_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchSaveFolder(const ScratchSaveFolder&) = delete;
    ScratchSaveFolder& operator=(const ScratchSaveFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string old_;
};

}  // namespace enginetest
