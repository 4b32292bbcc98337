#pragma once
// Whole headless battles as lanebattle-sim plays them, in a test: the game assembled as
// the simulator assembles it, the registry loaded once for the process, and a temporary
// writable folder for the saved runs.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "app/assembly/Assembly.h"
#include "battle/HeadlessBattle.h"
#include "data/Log.h"
#include "engine/services/Files.h"

namespace gametest {

class SweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("lanebattle-sweep-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        old_ = engine::Files::WritableFolder();
        engine::Files::SetWritableFolder(folder_.string());
        data::SetLogSink([](const std::string&) {});
        lanebattle::AssembleGame();
        battle::EnsureRegistryLoaded();
    }
    void TearDown() override {
        engine::Files::SetWritableFolder(old_);
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path folder_;
    std::string old_;
};

}  // namespace gametest
