/*
 * Gives each test its own game world and a player object that acts on it, while log lines are
 * collected and save files live under a scratch folder. SetUp prepares the folder, the log sink
 * and an empty event table but builds no world: a test calls OpenGame itself, after planting any
 * save files the game should start from. WriteSaved and Saved address the same GameData folder, so
 * a test can set up a profile or inspect one.
 */
#pragma once
// The game's scenes in a world of their own, on a fresh profile in a temporary save
// folder, driven by pointer presses.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "campaign/CampaignBot.h"
#include "campaign/CampaignScenes.h"
#include "data/GameData.h"
#include "data/Log.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"
#include "tests/engine/ScratchSaveFolder.h"

namespace campaigntest {

class CampaignTest : public ::testing::Test {
protected:
    void SetUp() override {
        saves_.emplace("campaign");
        data::SetLogSink([this](const std::string& line) { log.push_back(line); });
        events::EventCenter::ClearEventTable();
    }
    void TearDown() override {
        // The player is built on the world, so it goes first. The log sink captures this fixture
        // and has to be unset before the fixture is gone.
        player.reset();
        world.reset();
        events::EventCenter::ClearEventTable();
        data::SetLogSink(nullptr);
        saves_.reset();
    }

    // A new world with the game's scenes, the menu open (its splash over) unless told otherwise.
    void OpenGame(bool waitForSplash = true, uint64_t seed = 1) {
        // A test may call this several times: the old player and world go before the event table
        // is emptied and the next world is built.
        player.reset();
        world.reset();
        events::EventCenter::ClearEventTable();
        world = std::make_unique<engine::World>(seed);
        campaign::RegisterCampaignScenes(*world);
        world->LoadSceneNow("H-BeginScence");
        player = std::make_unique<campaign::ScreenPlayer>(*world);
        if (waitForSplash)
            player->StepUntil([] { return run::PlayerData::instance && run::PlayerData::instance->ifCorvaneShown; },
                              "the splash");
    }
    run::PlayerData& run() { return *run::PlayerData::instance; }
    nlohmann::json Saved(const std::string& relative) const {
        const auto path = saves_->path() / "GameData" / relative;
        // A file that was not written gives a JSON null instead of an exception.
        if (!std::filesystem::exists(path)) return nullptr;
        return nlohmann::json::parse(engine::Files::ReadText(path.string()));
    }
    void WriteSaved(const std::string& relative, const std::string& text) const {
        const auto path = saves_->path() / "GameData" / relative;
        std::filesystem::create_directories(path.parent_path());
        engine::Files::WriteTextAtomic(path.string(), text);
    }

    std::unique_ptr<engine::World> world;
    std::unique_ptr<campaign::ScreenPlayer> player;
    std::vector<std::string> log;

private:
    std::optional<enginetest::ScratchSaveFolder> saves_;
};

}  // namespace campaigntest
