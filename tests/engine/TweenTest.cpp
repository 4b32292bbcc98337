#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/render/Renderers.h"

using namespace engine;

namespace {

TEST(Tween, EasingsRunFromZeroToOne) {
    struct Case {
        Ease ease;
        float half;  // value at t = 0.5
    };
    for (const Case& c : {Case{Ease::Linear, 0.5f}, Case{Ease::InQuad, 0.25f}, Case{Ease::OutQuad, 0.75f},
                          Case{Ease::InOutQuad, 0.5f}}) {
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0), 0);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.5f), c.half);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1), 1);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 2), 1) << "progress is clamped";
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
}

TEST(Tween, MovesScalesAndCompletesOnceAtTheEnd) {
    World world;
    auto& parent = world.CreateObject("container");
    parent.transform().SetLocalScale({2, 2});
    auto& label = world.CreateObject("label", &parent);
    int done = 0;
    world.tweens().Move(label, {4, -2}, 0.5f).SetEase(Ease::OutQuad).OnComplete([&] { ++done; });
    world.tweens().Scale(label, {3, 1}, 0.25f);
    world.Step();
    world.Step();  // 2 frames of 30 for the move
    const float outQuad = Evaluate(Ease::OutQuad, 2.0f / 30);
    EXPECT_NEAR(label.transform().position().x, 4 * outQuad, 1e-4f);
    EXPECT_EQ(world.tweens().CountOf(label), 2);
    world.StepFrames(27);
    EXPECT_EQ(done, 0);
    world.StepFrames(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(label.transform().position(), Vec2(4, -2)) << "ends exactly on the world target";
    EXPECT_EQ(label.transform().localPosition(), Vec2(2, -1));
    EXPECT_EQ(label.transform().localScale(), Vec2(3, 1));
    EXPECT_EQ(world.tweens().ActiveCount(), 0);
    world.StepFrames(10);
    EXPECT_EQ(done, 1);
}

TEST(Tween, FadeColourAndValueReachTheirEnds) {
    World world;
    auto& text = world.CreateObject("text");
    float alpha = 1;
    Color tint = Color::White();
    std::vector<float> seen;
    world.tweens().Fade(
        text, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.2f, 0.1f);
    world.tweens().Colour(text, Color::Red(), Color::White(), 0.1f, [&](Color c) { tint = c; });
    world.tweens().Value(text, 0.045f, [&](float t) { seen.push_back(t); });
    world.Step();
    EXPECT_NEAR(alpha, 1 - 0.8f / 6, 1e-4f);
    EXPECT_NEAR(tint.g, 1.0f / 6, 1e-4f);
    world.StepFrames(7);
    EXPECT_FLOAT_EQ(alpha, 0.2f);
    EXPECT_EQ(tint, Color::White());
    ASSERT_EQ(seen.size(), 3u);  // 0.045 s ends in the third frame
    EXPECT_FLOAT_EQ(seen.back(), 1);
    EXPECT_LT(seen[0], seen[1]);

    // A tween of no duration lands on its first step.
    world.tweens().Fade(
        text, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.9f, 0);
    world.Step();
    EXPECT_FLOAT_EQ(alpha, 0.9f);
}

TEST(Tween, FloatAndFadeLiftsAndFadesInStepToTheEnd) {
    World world;
    auto& unit = world.CreateObject("unit");
    unit.transform().SetLocalScale({1, 2});
    auto& label = world.CreateObject("label", &unit);
    label.transform().SetLocalPosition({1, 0.5f});
    auto& text = world.CreateObject("text", &label).AddComponent<TextMesh>();
    text.color.a = 0.8f;
    int done = 0;
    world.tweens().FloatAndFade(label, text, {1, 2.5f}, 0.5f).SetEase(Ease::OutQuad).OnComplete([&] { ++done; });
    world.StepFrames(6);
    const float t = Evaluate(Ease::OutQuad, 6.0f / 30);
    EXPECT_NEAR(label.transform().localPosition().y, 0.5f + 2 * t, 1e-5f);
    EXPECT_NEAR(text.color.a, 0.8f * (1 - t), 1e-5f);
    EXPECT_EQ(label.transform().localPosition().x, 1) << "only lifted";
    world.StepFrames(24);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(label.transform().localPosition(), Vec2(1, 2.5f));
    EXPECT_EQ(text.color.a, 0);

    // Gone with its object, before its end and without its completion.
    auto& other = world.CreateObject("other", &unit);
    auto& sprite = other.AddComponent<SpriteRenderer>();
    world.tweens().FloatAndFade(other, sprite, {0, 3}, 1).OnComplete([&] { ++done; });
    world.StepFrames(3);
    world.Destroy(unit);
    world.StepFrames(60);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(world.tweens().ActiveCount(), 0);
}

TEST(Tween, DestroyedOrKilledObjectsLoseTheirTweensSilently) {
    World world;
    auto& root = world.CreateObject("unit");
    auto& bar = world.CreateObject("bar", &root);
    auto& other = world.CreateObject("other");
    int completions = 0, updates = 0;
    world.tweens().Value(bar, 1, [&](float) { ++updates; }).OnComplete([&] { ++completions; });
    world.tweens().Value(other, 1, [&](float) {}).OnComplete([&] { ++completions; });
    auto kept = world.tweens().MoveLocal(other, {1, 0}, 1);
    world.tweens().Scale(other, {0, 0}, 1);
    world.Step();
    EXPECT_EQ(updates, 1);

    world.Destroy(root);  // the bar goes with its parent, at the end of the frame
    world.Step();
    EXPECT_EQ(updates, 1) << "no step for an object being destroyed";
    EXPECT_EQ(world.tweens().CountOf(other), 3);
    EXPECT_TRUE(kept.IsActive());

    world.tweens().Kill(other);
    EXPECT_FALSE(kept.IsActive());
    const Vec2 stopped = other.transform().localPosition();
    world.StepFrames(70);
    EXPECT_EQ(other.transform().localPosition(), stopped);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(world.tweens().ActiveCount(), 0);

    // Killed from its own last step: still no completion.
    world.tweens().Value(other, 0, [&](float) { world.tweens().Kill(other); }).OnComplete([&] { ++completions; });
    world.Step();
    EXPECT_EQ(completions, 0);
}

TEST(Tween, UnscaledTweensRunWhilePaused) {
    World world;
    auto& window = world.CreateObject("window");
    bool shown = false, moved = false;
    world.tweens().Scale(window, {1.2f, 1.2f}, 0.2f).SetUnscaled().OnComplete([&] { shown = true; });
    world.tweens().MoveLocal(window, {5, 0}, 0.2f).OnComplete([&] { moved = true; });
    world.time().timeScale = 0;
    world.StepFrames(13);
    EXPECT_TRUE(shown);
    EXPECT_EQ(window.transform().localScale(), Vec2(1.2f, 1.2f));
    EXPECT_FALSE(moved);
    EXPECT_EQ(window.transform().localPosition(), Vec2(0, 0));
    world.time().timeScale = 1;
    world.StepFrames(13);
    EXPECT_TRUE(moved);
}

TEST(Tween, CompletionMayChainTweensAndDestroyObjects) {
    World world;
    auto& tip = world.CreateObject("tip");
    auto& icon = world.CreateObject("icon");
    std::vector<std::string> log;
    int iconSteps = 0;
    world.tweens().Value(icon, 10, [&](float) { ++iconSteps; });
    // Rise, then fade, then go: the pattern of a floating tip.
    world.tweens().MoveLocal(tip, {0, 1}, 0.04f).OnComplete([&] {
        log.push_back("risen");
        world.tweens().Value(tip, 0.04f, [&](float t) { log.push_back(t < 1 ? "fading" : "faded"); }).OnComplete([&] {
            log.push_back("gone");
            world.Destroy(tip);
            world.Destroy(icon);
        });
    });
    world.StepFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"risen"})) << "a tween made by a callback starts next frame";
    world.StepFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"risen", "fading", "fading", "faded", "gone"}));
    const int before = iconSteps;
    world.StepFrames(3);
    EXPECT_EQ(iconSteps, before);
    EXPECT_EQ(world.FindObject("tip"), nullptr);
    EXPECT_EQ(world.tweens().ActiveCount(), 0);
}

// Ended tweens leave the list from where the first one ended; the others keep their
// steps, in the order they were made, and one whose owner went meanwhile counts as none.
TEST(Tween, EndedTweensLeaveWithoutDisturbingTheRest) {
    World world;
    auto& keep = world.CreateObject("keep");
    auto& doomed = world.CreateObject("doomed");
    std::string steps;  // who stepped, frame after frame
    const auto logger = [&](char name) { return [&steps, name](float) { steps += name; }; };
    Tween a = world.tweens().Value(keep, 1, logger('a'));
    world.tweens().Value(doomed, 1, logger('b'));
    world.tweens().Value(keep, 1, logger('c'));
    world.tweens().Value(keep, 2.0f / 60, logger('d')).OnComplete([&] {
        world.Destroy(doomed);                              // after b's step: b is swept later, without another step
        world.tweens().Value(keep, 1, logger('x')).Kill();  // made and killed in one callback
    });
    world.tweens().Value(keep, 1, logger('e'));
    world.Step();
    EXPECT_EQ(steps, "abcde");
    world.Step();
    EXPECT_EQ(steps, "abcdeabcde");
    EXPECT_EQ(world.tweens().CountOf(doomed), 0);
    EXPECT_EQ(world.tweens().ActiveCount(), 3);
    world.Step();
    EXPECT_EQ(steps, "abcdeabcdeace");
    a.Kill();  // between frames, with nothing else ending
    EXPECT_EQ(world.tweens().ActiveCount(), 2);
    world.StepFrames(2);
    EXPECT_EQ(steps, "abcdeabcdeacecece");
    EXPECT_EQ(world.tweens().CountOf(keep), 2);
}

// Ended tweens stay in the list until they are a good part of it: meanwhile they take no
// steps, count as none, their handles are not active, and a completion set on one of
// them never runs; the running ones keep their order however many wait to be swept.
TEST(Tween, EndedTweensWaitingForTheSweepStayEnded) {
    World world;
    auto& keep = world.CreateObject("keep");
    std::string steps;  // one letter per step, a frame's steps then '|'
    std::vector<Tween> handles;
    for (int k = 0; k < 8; ++k) {  // tween k ends on frame k + 1; 'x' runs on
        const char name = static_cast<char>('a' + k);
        handles.push_back(
            world.tweens().Value(keep, static_cast<float>(k + 1) / 60, [&steps, name](float) { steps += name; }));
    }
    world.tweens().Value(keep, 1, [&steps](float) { steps += 'x'; });
    world.tweens().Value(world.CreateObject("log"), 1, [&steps](float) { steps += '|'; });
    int lateCompletions = 0;
    for (int frame = 1; frame <= 8; ++frame) {
        world.Step();
        EXPECT_EQ(world.tweens().ActiveCount(), 10 - frame) << "frame " << frame;
        EXPECT_EQ(world.tweens().CountOf(keep), 9 - frame) << "frame " << frame;
        for (int k = 0; k < 8; ++k) EXPECT_EQ(handles[static_cast<size_t>(k)].IsActive(), k >= frame) << k;
        Tween ended = handles[static_cast<size_t>(frame - 1)];
        ended.OnComplete([&] { ++lateCompletions; });
        ended.Kill();
    }
    world.StepFrames(3);
    EXPECT_EQ(steps, "abcdefghx|bcdefghx|cdefghx|defghx|efghx|fghx|ghx|hx|x|x|x|");
    EXPECT_EQ(lateCompletions, 0);
    world.tweens().Kill(keep);
    world.Step();
    EXPECT_EQ(world.tweens().ActiveCount(), 1) << "only the log";
    EXPECT_EQ(steps.back(), '|');
}

// Tweens look up their owners' parents only while something waits to be destroyed; game
// code run among them (an update or a completion) may destroy a parent in the middle of
// the frame, and the numbers after that code in the list take no more steps.
TEST(Tween, SiblingsStopOnceGameCodeDestroysTheirParentMidFrame) {
    enum class By { Update, Completion };
    for (const By by : {By::Update, By::Completion}) {
        SCOPED_TRACE(by == By::Update ? "by an update" : "by a completion");
        World world;
        auto& hud = world.CreateObject("hud");
        auto& canvas = world.CreateObject("canvas", &hud);
        auto& first = world.CreateObject("first", &canvas);
        auto& last = world.CreateObject("last", &canvas);
        auto& firstText = first.AddComponent<TextMesh>();
        auto& lastText = last.AddComponent<TextMesh>();
        firstText.color.a = lastText.color.a = 1;
        auto& killer = world.CreateObject("killer");
        world.tweens().FloatAndFade(first, firstText, {0, 3}, 1);
        int frames = 0;
        if (by == By::Update) {
            world.tweens().Value(killer, 1, [&](float) {
                if (++frames == 2) world.Destroy(hud);
            });
        } else {
            world.tweens().Value(killer, 2.0f / 60, [&](float) { ++frames; }).OnComplete([&] { world.Destroy(hud); });
        }
        world.tweens().FloatAndFade(last, lastText, {0, 3}, 1);
        // Steps last: what the two numbers show each frame, before the hud goes at its end.
        auto& watcher = world.CreateObject("watcher");
        std::vector<std::pair<float, float>> alphas;
        world.tweens().Value(watcher, 1, [&](float) {  // the texts are gone after the second frame
            if (alphas.size() < 2) alphas.emplace_back(firstText.color.a, lastText.color.a);
        });
        world.StepFrames(2);  // the hud is destroyed between the two numbers' steps of the second frame
        ASSERT_EQ(alphas.size(), 2u);
        EXPECT_EQ(alphas[0].first, alphas[0].second) << "both stepped on the first frame";
        EXPECT_LT(alphas[0].first, 1);
        EXPECT_LT(alphas[1].first, alphas[0].first) << "the first stepped before the destroy";
        EXPECT_EQ(alphas[1].second, alphas[0].second) << "the last did not step after it";
        world.Step();
        EXPECT_EQ(world.tweens().ActiveCount(), by == By::Update ? 2 : 1) << "the killer (if running) and the watcher";
    }
}

}  // namespace
