#pragma once
// Whole headless battles as lanebattle-sim plays them, in a test: the game assembled as
// the simulator assembles it, the registry loaded once for the process, and a temporary
// writable folder for the saved runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/assembly/Assembly.h"
#include "battle/HeadlessBattle.h"
#include "data/Log.h"
#include "engine/services/Files.h"
#include "tests/engine/ScratchSaveFolder.h"

namespace gametest {

class SweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        saves_.emplace("sweep");
        data::SetLogSink([](const std::string&) {});
        lanebattle::AssembleGame();
        battle::EnsureRegistryLoaded();
    }
    void TearDown() override { saves_.reset(); }

private:
    std::optional<enginetest::ScratchSaveFolder> saves_;
};

}  // namespace gametest
