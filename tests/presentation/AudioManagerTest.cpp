/*
 * Checks the music player against the engine's own record of track, volume and start count. A test
 * gets its player from Ensure on the fixture's world, calls PlayBGM with a name, then reads both
 * the player and engine::Music. The static instance and the music service outlive a single world,
 * so the fixture resets them before and after each test.
 */
#include "presentation/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/presentation/PresentationFixture.h"

namespace {

using presentation::AudioManager;
using AudioManagerTest = presentationtest::PresentationTest;

TEST_F(AudioManagerTest, EachNameChoosesItsPieceAndAnyOtherTheMenuMusic) {
    AudioManager& music = AudioManager::Ensure(*world);
    // The last three rows share one clip: shopBGM is no known name and falls back to the menu
    // music, and so does the empty name.
    const std::pair<const char*, const char*> cases[] = {{"battleBGM", "Audio/battleBGM.wav"},
                                                         {"rewardBGM", "Audio/rewardBGM.wav"},
                                                         {"beginBGM", "Audio/beginBGM.wav"},
                                                         {"shopBGM", "Audio/beginBGM.wav"},
                                                         {"", "Audio/beginBGM.wav"}};
    for (const auto& [name, clip] : cases) {
        music.PlayBGM(name);
        EXPECT_EQ(music.curBGM, clip) << name;
        EXPECT_EQ(engine::Music::Track(), clip) << name;
        EXPECT_FLOAT_EQ(engine::Music::Volume(), 0.5f) << "at the player's volume";
    }
}

TEST_F(AudioManagerTest, PlayingTheSamePieceAgainRestartsIt) {
    AudioManager& music = AudioManager::Ensure(*world);
    music.PlayBGM("battleBGM");
    // Read after the first play, because the track name alone cannot tell a restart from an
    // ignored call.
    const uint64_t starts = engine::Music::Starts();
    music.PlayBGM("battleBGM");
    EXPECT_EQ(engine::Music::Starts(), starts + 1) << "from the beginning again";
    EXPECT_EQ(engine::Music::Track(), "Audio/battleBGM.wav");
}

TEST_F(AudioManagerTest, OnePlayerSurvivesSceneChangesAndLaterCopiesRemoveThemselves) {
    world->RegisterScene("Other", [](engine::World& w) {
        // A scene that places its own copy, as a reloaded opening scene would.
        w.CreateObject("AudioManager").AddComponent<AudioManager>();
    });
    AudioManager& first = AudioManager::Ensure(*world);
    // Differs from the starting volume of 0.5, so finding 0.3 later shows that the old player
    // survived instead of a new one replacing it.
    first.volume = 0.3f;
    world->LoadSceneNow("Other");
    // Gives the scene's surplus copy a frame to go before the roots are counted.
    world->Step();
    ASSERT_TRUE(AudioManager::instance);
    EXPECT_EQ(AudioManager::instance.get(), &first);
    EXPECT_FLOAT_EQ(AudioManager::instance->volume, 0.3f);
    int copies = 0;
    for (const auto& root : world->roots()) copies += root->GetComponent<AudioManager>() != nullptr;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(&AudioManager::Ensure(*world), &first);
}

TEST_F(AudioManagerTest, AMissingPieceIsOneLineNamingItAndSilence) {
    AudioManager& music = AudioManager::Ensure(*world);
    // Music must already be playing, or the silence checked below would prove nothing.
    music.PlayBGM("beginBGM");
    music.battleBGM = "Audio/noSuchPiece.ogg";
    testing::internal::CaptureStderr();
    music.PlayBGM("battleBGM");
    music.PlayBGM("battleBGM");  // a second battle: no second line
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("Audio/noSuchPiece.ogg"), std::string::npos) << said;
    EXPECT_FALSE(engine::Music::IsPlaying()) << "the menu music does not go on in the battle";
    music.PlayBGM("rewardBGM");
    EXPECT_EQ(engine::Music::Track(), "Audio/rewardBGM.wav");
}

}  // namespace
