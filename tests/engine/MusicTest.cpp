/*
 * Checks the background music service in a process without an audio backend, where it still tracks
 * what would be playing. The service is one shared set of static functions, so the fixture resets
 * it before and after each test; otherwise start counts and volume would carry over. The tests
 * then read the state back through the same functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Error.h"
#include "engine/services/Files.h"
#include "engine/services/Music.h"

using namespace engine;

namespace {

// Headless: no backend, so nothing sounds, but the service keeps what would play.
class HeadlessMusic : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so nothing plays if a backend
        // is present.
        ASSERT_FALSE(Music::HasBackend());
        Music::Reset();
    }
    void TearDown() override { Music::Reset(); }
};

}  // namespace

TEST_F(HeadlessMusic, PlayRecordsTheTrackAndEveryPlayStartsAgain) {
    EXPECT_FALSE(Music::IsPlaying());
    Music::Play("Audio/battleBGM.wav");
    EXPECT_TRUE(Music::IsPlaying());
    EXPECT_EQ(Music::Track(), "Audio/battleBGM.wav");
    EXPECT_EQ(Music::Starts(), 1u);
    Music::Play("Audio/battleBGM.wav");  // the same track restarts from its beginning
    EXPECT_EQ(Music::Starts(), 2u);
    Music::Play("Audio/rewardBGM.wav");
    EXPECT_EQ(Music::Track(), "Audio/rewardBGM.wav");
    EXPECT_EQ(Music::Starts(), 3u);
    EXPECT_TRUE(Music::Audible());
    Music::Stop();
    EXPECT_FALSE(Music::IsPlaying());
    EXPECT_EQ(Music::Track(), "");
}

TEST_F(HeadlessMusic, MissingTrackIsAnErrorNamingItAndChangesNothing) {
    // A playing track is set first, so the checks at the end can tell an untouched state from a
    // cleared one.
    Music::Play("Audio/beginBGM.wav");
    try {
        Music::Play("Audio/noSuchTrack.ogg");
        FAIL() << "expected an error";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("Audio/noSuchTrack.ogg"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Music::Track(), "Audio/beginBGM.wav");
    EXPECT_EQ(Music::Starts(), 1u);
}

TEST_F(HeadlessMusic, VolumeIsKeptBetweenZeroAndOne) {
    EXPECT_FLOAT_EQ(Music::Volume(), 1.0f);
    const struct {
        float given, kept;
    } cases[] = {
        {0.5f, 0.5f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {-0.25f, 0.0f},
        {3.0f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
    };
    // NaN fails every ordered comparison, so a plain min/max clamp could let it through; it has to
    // end up as 0, while infinity is cut to 1.
    for (const auto& c : cases) {
        Music::SetVolume(c.given);
        EXPECT_FLOAT_EQ(Music::Volume(), c.kept) << "given " << c.given;
    }
    Music::SetVolume(0.3f);
    Music::Play("Audio/beginBGM.wav");  // a new track keeps the volume
    EXPECT_FLOAT_EQ(Music::Volume(), 0.3f);
}

TEST_F(HeadlessMusic, ShippedTracksAreFound) {
    for (const char* track : {"Audio/beginBGM.wav", "Audio/rewardBGM.wav", "Audio/battleBGM.wav"})
        EXPECT_FALSE(Files::FindAsset(track).empty()) << track;
}
