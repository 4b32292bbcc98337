#pragma once
// The menu side of the presentation services: the shipped registry with a temporary
// save folder, a world with a canvas, the music player, and pointer presses on widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "data/GameData.h"
#include "data/LoadStaticData.h"
#include "data/Log.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/services/Localization.h"
#include "engine/services/Music.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "presentation/AudioManager.h"
#include "presentation/PresentationComponents.h"
#include "tests/engine/ScratchSaveFolder.h"

namespace presentationtest {

// Back to Chinese, silent and without a music player, as a fresh start of the application.
inline void FreshServices() {
    engine::Localization::Shared().SelectLanguage(0);
    engine::Music::Reset();
    presentation::AudioManager::instance = {};
    events::EventCenter::ClearEventTable();
}

class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        saves_.emplace("presentation");
        data::SetLogSink([](const std::string&) {});
        data::LoadStaticData::RunStartupSequence();
        FreshServices();
        presentation::RegisterPresentationComponents();
        world = std::make_unique<engine::World>(7);
        canvas = &world->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        world.reset();
        FreshServices();
        saves_.reset();
    }

    // A press and a lift on the widget's centre, then one frame.
    void Press(const engine::Widget& widget) { PressAt(Centre(widget)); }
    void PressAt(engine::Vec2 at) {
        world->ui().pointer().Down(at);
        world->ui().pointer().Up(at);
        world->Step();
    }
    static engine::Vec2 Centre(const engine::Widget& widget) {
        auto where = widget.Placement();
        EXPECT_TRUE(where.has_value()) << widget.gameObject().name << " is not on screen";
        return where ? where->rect.Center() : engine::Vec2{};
    }
    // Steps frames until that much scaled game time has passed.
    void Seconds(float seconds) {
        const double until = world->time().time + seconds - 1e-6;
        while (world->time().time < until) world->Step();
    }

    // The saved profile as written on disk.
    nlohmann::json SavedProfile() const {
        std::ifstream in(saves_->path() / "GameData" / "PlayerInfo.json");
        EXPECT_TRUE(in.good()) << "no saved profile";
        return in.good() ? nlohmann::json::parse(in)["playerInfo"] : nlohmann::json{};
    }

    std::unique_ptr<engine::World> world;
    engine::GameObject* canvas = nullptr;

private:
    std::optional<enginetest::ScratchSaveFolder> saves_;
};

}  // namespace presentationtest
