/*
 * Drives Animator through small JSON clips and checks what it does frame by frame: the state it is
 * in, its clock, the events it hands to handlers and the pose it gives the drawn sprites. The
 * fixture points the data root at a private folder, a test writes its clips there and loads them,
 * steps a World, and compares the fixture's log and the animator's getters with values worked out
 * by hand. A step without a time scale is 1/60 s, so the expected numbers come from frame counts.
 * Many tests run a script of steps in which a step starts from the state the previous one left.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerArea.h"
#include "engine/render/Draw.h"
#include "engine/render/Renderers.h"
#include "engine/services/Files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A unit's controller as the troop clips use it: walking, two attacks, death.
constexpr const char* kUnitClip = R"({
  "defaultState": "idle",
  "parameters": {"isRunning": false, "isdead": false, "atk": 0},
  "states": [
    {"name": "idle", "length": 1, "loop": true, "events": [{"name": "Breath", "time": 0.1}]},
    {"name": "walk", "length": 0.8, "loop": true},
    {"name": "atk1", "length": 1, "events": [
      {"name": "Late", "time": 0.9}, {"name": "Hit", "time": 0.5}, {"name": "NoHandler", "time": 0.3},
      {"name": "Early", "time": 0.2}]},
    {"name": "atk2", "length": 0.5, "events": [{"name": "DashMove", "time": 0.25}]},
    {"name": "dead", "length": 1, "events": [{"name": "DestoryCharacterBody", "time": 1}]}
  ],
  "transitions": [
    {"from": "any", "to": "dead", "conditions": [["isdead", "==", true]]},
    {"from": "any", "to": "atk2", "conditions": [["atk", "==", 2], ["isdead", "==", false]]},
    {"from": "idle", "to": "walk", "conditions": [["isRunning", "==", true]]},
    {"from": "walk", "to": "idle", "conditions": [["isRunning", "!=", true]]},
    {"from": "atk1", "to": "idle", "exitTime": 1},
    {"from": "atk2", "to": "idle", "exitTime": 1}
  ]
})";

// Points the data root at a temporary folder of clip files for one test.
class AnimatorTest : public ::testing::Test {
protected:
    // The old root has to be read before it is replaced, since TearDown puts it back and the blast
    // test reads a shipped clip through it.
    void SetUp() override {
        oldRoot_ = Files::DataRoot();
        // The process id and the test name together keep the folder apart from those of other
        // tests, also when several test processes run at once.
        dir_ = fs::temp_directory_path() / ("lanebattle-anim-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "Animation");
        Files::SetDataRoot(dir_.string());
        // Written afresh for every test, so a test may overwrite unit.json without touching the
        // next one.
        Write("Animation/unit.json", kUnitClip);
    }
    void TearDown() override {
        // The root goes back first, so the data root does not point at a deleted folder once the
        // test is over.
        Files::SetDataRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the next line can load it. A second write to the same path replaces the text.
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }
    // A started animator on a fresh object, with every named event logged.
    Animator& MakeUnit(World& world, const std::string& clip = "Animation/unit",
                       const std::vector<std::string>& events = {"Breath", "Early", "Hit", "Late", "DashMove",
                                                                 "DestoryCharacterBody"}) {
        // The world owns the object and its animator, so the returned reference is good only as
        // long as the caller's world lives.
        auto& body = world.CreateObject("Troop");
        auto& anim = body.AddComponent<Animator>();
        anim.Load(clip);
        // The name is captured by value because the handler outlives the loop and the list. The
        // state is read when the handler runs, so an entry such as "Hit@atk1" also proves which
        // state was current when the event fired.
        for (const auto& name : events) anim.On(name, [this, name, &anim] { Log(name + "@" + anim.CurrentState()); });
        return anim;
    }
    void Log(const std::string& entry) { log_.push_back(entry); }
    // Gives the text of the load error, or an empty string when the load succeeds. Callers search
    // the result for a name, so a clip that is wrongly accepted fails their check too.
    std::string ErrorOf(const std::string& clip) {
        World world;
        try {
            world.CreateObject("Troop").AddComponent<Animator>().Load(clip);
        } catch (const EngineError& e) {
            return e.what();
        }
        return "";
    }

    // The private data root of the running test; paths given to Write are relative to it.
    fs::path dir_;
    std::string oldRoot_;
    // Handler calls in the order they came. GoogleTest builds a new fixture for every test, so it
    // starts empty and is cleared only where one test has several parts.
    std::vector<std::string> log_;
};

using Lines = std::vector<std::string>;

TEST_F(AnimatorTest, EventsFireOnceInTimeOrderWhateverTheFrameLength) {
    // Frames of 1/60 s, of 0.25 s, and one frame longer than the whole attack.
    for (const float timeScale : {1.0f, 15.0f, 120.0f}) {
        // Names the time scale in a failure message, since the same checks run three times.
        SCOPED_TRACE(timeScale);
        log_.clear();
        World world;
        auto& anim = MakeUnit(world);
        anim.Play("atk1");
        // Idle follows the attack and would log its own "Breath" entries, which would spoil the
        // comparison with the three attack events.
        anim.Off("Breath");
        world.time().timeScale = timeScale;
        // At scale 120 one frame is 2 s: the whole 1 s attack and another second of idle. At scale
        // 1 the 80 frames are 1.33 s, also past the end. The clip lists the events as 0.9, 0.5,
        // 0.3, 0.2, so the log shows them sorted by time, and "NoHandler" passes silently.
        world.StepFrames(timeScale > 100 ? 1 : 80);
        EXPECT_EQ(log_, (Lines{"Early@atk1", "Hit@atk1", "Late@atk1"}));
        EXPECT_EQ(anim.CurrentState(), "idle");  // the one-shot went back by its exit time
        world.StepFrames(200);
        EXPECT_EQ(log_.size(), 3u) << "no event of the attack repeats";
    }
}

// An event has one handler, the last given: giving another replaces it, taking one away
// leaves the others, and a handler may give handlers (its own name's too) while it runs.
TEST_F(AnimatorTest, TheLastHandlerGivenForAnEventIsTheOneCalled) {
    World world;
    auto& anim = MakeUnit(world, "Animation/unit", {"Breath", "Early", "Hit", "Late"});
    anim.On("Breath", [this] { Log("first"); });
    anim.On("Breath", [this, &anim] {
        Log("second");
        // Adding twenty names from inside a running handler makes the set of handlers grow under
        // it. The running one must stay usable, as it still has to replace itself on the next
        // line.
        for (int i = 0; i < 20; ++i) anim.On("unheard" + std::to_string(i), [] {});
        anim.On("Breath", [this] { Log("third"); });
    });
    anim.Off("Late");
    // Taking away a handler that was not given is allowed and changes nothing.
    anim.Off("never given");
    // The 30 frames are 0.5 s and hold one breath. The call that installs "third" happens inside
    // "second", so the new handler is first heard at the next breath, at 1.1 s.
    world.StepFrames(30);  // idle breathes at 0.1 s
    EXPECT_EQ(log_, (Lines{"second"}));
    world.StepFrames(60);  // and again a loop later
    EXPECT_EQ(log_, (Lines{"second", "third"}));
    log_.clear();
    anim.Play("atk1");
    // The 80 frames are 1.33 s: the attack ends at 1 s, then idle runs 0.33 s and breathes at its
    // 0.1 s. That breath is the "third" at the end of the log.
    world.StepFrames(80);
    EXPECT_EQ(log_, (Lines{"Early@atk1", "Hit@atk1", "third"})) << "the others still heard, \"Late\" no more";
}

// The clip names no default state, so the animator begins in the first one listed. A frame is
// longer than a pass, so it can meet the same event twice.
TEST_F(AnimatorTest, LoopWrapFiresTheEventsOfBothPasses) {
    Write("Animation/loop.json", R"({"states": [{"name": "spin", "length": 1, "loop": true,
        "events": [{"name": "Start", "time": 0.1}, {"name": "Mid", "time": 0.6}]}]})");
    World world;
    auto& anim = MakeUnit(world, "Animation/loop", {"Start", "Mid"});
    world.time().timeScale = 75;  // 1.25 s a frame
    // Counted on an unwrapped clock, the events lie at 0.1, 0.6, 1.1, 1.6, 2.1, 2.6, 3.1 and 3.6
    // s. A row holds those that fall between the start and the end of its frame.
    const std::vector<Lines> perFrame = {
        {"Start@spin", "Mid@spin", "Start@spin"},  // 0 .. 1.25
        {"Mid@spin", "Start@spin"},                // 1.25 .. 2.5
        {"Mid@spin", "Start@spin", "Mid@spin"},    // 2.5 .. 3.75
    };
    for (const Lines& expected : perFrame) {
        log_.clear();
        world.Step();
        EXPECT_EQ(log_, expected);
    }
    // Normalized time is not wrapped by the loop: its whole part counts finished passes.
    EXPECT_NEAR(anim.NormalizedTime(), 3.75f, 1e-3f);  // three passes done, three quarters into the fourth
}

// One animator runs through the whole script, so the order of the rows matters: a row relies on
// the parameters and the state left by those above it.
TEST_F(AnimatorTest, ParametersDriveTransitions) {
    World world;
    auto& anim = MakeUnit(world);
    struct Case {
        const char* what;
        std::function<void()> set;
        int frames;
        const char* state;
    };
    // The attack is entered by the third row and gets 1 + 5 + 10 = 16 frames by the fifth, short
    // of the 30 that make up its 0.5 s. The next 30 frames pass the exit to idle, and as isRunning
    // is still true the unit walks on from there.
    const std::vector<Case> script = {
        {"starts in the default state", [] {}, 1, "idle"},
        {"running walks", [&] { anim.SetBool("isRunning", true); }, 1, "walk"},
        {"atk 2 from any state", [&] { anim.SetInteger("atk", 2); }, 1, "atk2"},
        {"stays while atk is still 2", [] {}, 5, "atk2"},
        {"atk reset: the attack plays out", [&] { anim.SetInteger("atk", 0); }, 10, "atk2"},
        {"exit time back to idle, which walks on", [] {}, 30, "walk"},
        {"played back to idle while running: walks on", [&] { anim.Play("idle"); }, 1, "walk"},
        {"set to what it already is: nothing moves", [&] { anim.SetBool("isRunning", true); }, 3, "walk"},
        {"stopping goes idle", [&] { anim.SetBool("isRunning", false); }, 1, "idle"},
        {"death from any state", [&] { anim.SetBool("isdead", true); }, 1, "dead"},
        {"dead ignores running", [&] { anim.SetBool("isRunning", true); }, 3, "dead"},
    };
    for (const Case& c : script) {
        c.set();
        world.StepFrames(c.frames);
        EXPECT_EQ(anim.CurrentState(), c.state) << c.what;
    }
    // "any" does not restart the state it leads to while its condition keeps holding.
    EXPECT_NEAR(anim.StateTime(), 4 * Time::kFrame, 1e-4f);  // the frame of death and three more
    EXPECT_TRUE(anim.GetBool("isdead"));
    // The transitions only read parameters: the value is the 0 set by the script, not something
    // the attack cleared.
    EXPECT_EQ(anim.GetInteger("atk"), 0);
}

// States that mark no events move on a plain clock; exit times and parameter changes
// must still end them on the frame they would.
TEST_F(AnimatorTest, StatesWithoutEventsKeepTheirClockAndStillLeave) {
    Write("Animation/plain.json", R"({"defaultState": "hover",
      "parameters": {"go": false},
      "states": [
        {"name": "hover", "length": 0.5, "loop": true, "speed": 2},
        {"name": "blink", "length": 0.25},
        {"name": "rest", "length": 1, "loop": true}
      ],
      "transitions": [
        {"from": "hover", "to": "blink", "conditions": [["go", "==", true]]},
        {"from": "blink", "to": "rest", "exitTime": 1}
      ]})");
    World world;
    auto& anim = MakeUnit(world, "Animation/plain", {});
    struct Case {
        const char* what;
        std::function<void()> set;
        int frames;
        const char* state;
        float stateTime;
    };
    // StateTime does not wrap: 90 frames at speed 2 give 3 s in a loop of 0.5 s. In "blink" 14
    // frames are 0.233 s, still short of 0.25; the 15th reaches it, and what is left over, about
    // 0, starts the clock of "rest". Sixty more frames bring that to 1 s.
    const std::vector<Case> script = {
        {"a looping state at twice the speed", [] {}, 90, "hover", 90 * 2 * Time::kFrame},
        {"a parameter change after settled frames", [&] { anim.SetBool("go", true); }, 1, "blink", Time::kFrame},
        {"a one-shot runs up to its exit time", [] {}, 13, "blink", 14 * Time::kFrame},
        {"and leaves on the frame it passes it", [] {}, 1, "rest", 15 * Time::kFrame - 0.25f},
        {"and the next state's clock runs on", [] {}, 60, "rest", 75 * Time::kFrame - 0.25f},
    };
    for (const Case& c : script) {
        c.set();
        world.StepFrames(c.frames);
        EXPECT_EQ(anim.CurrentState(), c.state) << c.what;
        EXPECT_NEAR(anim.StateTime(), c.stateTime, 1e-4f) << c.what;
    }
}

// Checks that a change made by a handler in the middle of a frame counts for units whose turn is
// still to come and not for those already passed.
TEST_F(AnimatorTest, HandlersSwitchingOthersOnOrOffDecideWhoTicksThisFrame) {
    // "Cue" fires on the first frame of "cue"; its handler switches the others.
    Write("Animation/cue.json", R"({"states": [{"name": "wait", "length": 1, "loop": true},
        {"name": "cue", "length": 1, "loop": true, "events": [{"name": "Cue", "time": 0}]}]})");
    World world;
    // Woken in this order; each ticks in that order.
    Animator& before = MakeUnit(world, "Animation/cue", {});
    Animator& cue = MakeUnit(world, "Animation/cue", {});
    Animator& offAfter = MakeUnit(world, "Animation/cue", {});
    Animator& onAfter = MakeUnit(world, "Animation/cue", {});
    Animator& disabledAfter = MakeUnit(world, "Animation/cue", {});
    // After this frame the five animators have run equally long in "wait", so one start value can
    // serve for the four that are switched.
    world.Step();  // all started
    // Set up so that the handler reverses every one of them: three are off and get switched on,
    // while offAfter is on and gets switched off.
    before.gameObject().SetActive(false);
    onAfter.gameObject().SetActive(false);
    disabledAfter.SetEnabled(false);
    cue.On("Cue", [&] {
        before.gameObject().SetActive(true);  // its turn has passed this frame
        offAfter.gameObject().SetActive(false);
        onAfter.gameObject().SetActive(true);
        disabledAfter.SetEnabled(true);
    });
    // Play puts the clock at 0 and the event lies at time 0, so it fires in the next step, during
    // the turn of "cue" itself.
    cue.Play("cue");
    // Read while the unit is off, which holds its clock. The comparisons with start that allow no
    // tolerance rest on the clock not moving at all.
    const float start = before.StateTime();
    world.Step();
    EXPECT_NEAR(cue.StateTime(), Time::kFrame, 1e-6f) << "ticks once however the others changed";
    EXPECT_EQ(before.StateTime(), start) << "switched on after its turn: waits for the next frame";
    EXPECT_EQ(offAfter.StateTime(), start) << "switched off before its turn";
    EXPECT_NEAR(onAfter.StateTime(), start + Time::kFrame, 1e-6f) << "switched on before its turn";
    EXPECT_NEAR(disabledAfter.StateTime(), start + Time::kFrame, 1e-6f) << "enabled before its turn";

    // The handler refers to the other four units, so it is taken away before one of them is
    // destroyed. From here on onAfter must not be read either.
    cue.Off("Cue");
    world.Destroy(onAfter.gameObject());
    world.Step();  // the destroyed one still ticks in the frame it is destroyed
    world.Step();
    // Counted from start: "before" missed the frame of the cue and got the two after it, while
    // disabledAfter got all three.
    EXPECT_NEAR(before.StateTime(), start + 2 * Time::kFrame, 1e-6f);
    EXPECT_EQ(offAfter.StateTime(), start);
    EXPECT_NEAR(disabledAfter.StateTime(), start + 3 * Time::kFrame, 1e-6f);
    // Switched on between frames, it has its whole turn in the next one. The frames it missed are
    // not made up.
    offAfter.gameObject().SetActive(true);
    world.Step();
    EXPECT_NEAR(offAfter.StateTime(), start + Time::kFrame, 1e-6f) << "ticks again once back on";
}

// A one-shot skips the frames where nothing is due; an event, an exit time, a parameter
// that lets an exit hold late, a replay and a change of speed must land as they would.
TEST_F(AnimatorTest, OneShotsMeetEveryEventAndExitBetweenQuietFrames) {
    Write("Animation/shot.json", R"({"defaultState": "rest", "parameters": {"go": false},
      "states": [
        {"name": "rest", "length": 1, "loop": true},
        {"name": "shot", "length": 1, "events": [{"name": "Mark", "time": 0.5}]},
        {"name": "wait", "length": 1, "loop": true},
        {"name": "done", "length": 1, "loop": true}
      ],
      "transitions": [
        {"from": "shot", "to": "done", "exitTime": 0.25, "conditions": [["go", "==", true]]},
        {"from": "shot", "to": "wait", "exitTime": 1}
      ]})");
    World world;
    auto& anim = MakeUnit(world, "Animation/shot", {"Mark"});
    struct Step {
        const char* what;
        std::function<void()> set;
        int frames;
        const char* state;
        size_t marks;  // events logged so far
    };
    // At full speed 29 frames are 0.483 s, short of the mark at 0.5; two more pass it, and the
    // second frame leaves room for rounding. The replay stands at 0.333 s when "go" turns true,
    // already past the 0.25 exit, so that exit is taken in the next frame and not missed.
    const Step script[] = {
        {"quiet up to the event", [&] { anim.Play("shot"); }, 29, "shot", 0},
        {"the event on the frame that reaches it", [] {}, 2, "shot", 1},
        {"quiet up to the exit time", [] {}, 28, "shot", 1},
        {"leaves on the frame that reaches it", [] {}, 1, "wait", 1},
        {"a replay is quiet again up to its event", [&] { anim.Play("shot"); }, 20, "shot", 1},
        {"an exit that holds late is taken at once", [&] { anim.SetBool("go", true); }, 1, "done", 1},
        {"half speed: quiet for twice as long",
         [&] {
             // Has to be false again before the replay, or the conditional exit would end the shot
             // at 0.25 s, ahead of its event.
             anim.SetBool("go", false);
             anim.Play("shot");
             // At half speed 59 frames are 0.492 s, and 61 are 0.508 s with the mark passed. Back
             // at full speed the 29 frames after that reach 0.992 s and the 30th passes the end,
             // so a waiting time worked out for the old speed would come out wrong.
             anim.speed = 0.5f;
         },
         59, "shot", 1},
        {"and the event a frame after", [] {}, 2, "shot", 2},
        {"back to full speed: the exit comes sooner", [&] { anim.speed = 1; }, 29, "shot", 2},
        {"on the frame that passes it", [] {}, 1, "wait", 2},
    };
    for (const Step& step : script) {
        step.set();
        world.StepFrames(step.frames);
        EXPECT_EQ(anim.CurrentState(), step.state) << step.what;
        EXPECT_EQ(log_.size(), step.marks) << step.what;
    }
}

// Checks which transition wins when several could be taken. The parameters stand as "q", "p" in
// the clip, so a mix-up between declared order and name order would test the wrong value.
TEST_F(AnimatorTest, TransitionsFromAnyComeFirstThenTheStatesOwnAndTheEarliestExit) {
    // Parameters declared out of name order; "any" listed after a state's own transition.
    Write("Animation/order.json", R"({"parameters": {"q": 0, "p": 0},
      "states": [{"name": "a", "length": 1, "loop": true}, {"name": "b", "length": 1, "loop": true},
                 {"name": "c", "length": 1, "loop": true}, {"name": "d", "length": 1},
                 {"name": "e", "length": 1, "loop": true}, {"name": "f", "length": 1, "loop": true}],
      "transitions": [
        {"from": "a", "to": "b", "conditions": [["p", "==", 1]]},
        {"from": "any", "to": "c", "conditions": [["p", "==", 1]]},
        {"from": "c", "to": "d", "conditions": [["p", "==", 1]]},
        {"from": "c", "to": "b", "conditions": [["p", "==", 1]]},
        {"from": "d", "to": "e", "exitTime": 1},
        {"from": "d", "to": "f", "exitTime": 0.5},
        {"from": "any", "to": "a", "conditions": [["q", "==", 3]]}]})");
    World world;
    auto& anim = MakeUnit(world, "Animation/order", {});
    struct Step {
        const char* what;
        std::function<void()> set;
        int frames;
        const char* state;
    };
    // The first two rows show that one frame takes one such transition: "c" comes first and "d"
    // only a frame later, though p satisfies both from the start. Then p must go back to 0, or
    // "any" would pull "d" to "c". With the entering frame "d" gets 41 frames, 0.683 s, which is
    // past the exit at 0.5 but not the one at 1.
    const Step script[] = {
        {"any wins over the state's own, listed first", [&] { anim.SetInteger("p", 1); }, 1, "c"},
        {"any never re-enters the state; then the state's own in file order", [] {}, 1, "d"},
        {"the earliest exit time wins, listed last", [&] { anim.SetInteger("p", 0); }, 40, "f"},
        {"a condition on the first declared parameter", [&] { anim.SetInteger("q", 3); }, 1, "a"},
    };
    for (const Step& step : script) {
        step.set();
        world.StepFrames(step.frames);
        EXPECT_EQ(anim.CurrentState(), step.state) << step.what;
    }
}

// The same relative path names two different clips here, told apart by the name of their only
// state.
TEST_F(AnimatorTest, ControllersAreSharedByWorldsButNotAcrossDataRoots) {
    Write("Animation/pose.json", R"({"states": [{"name": "first", "length": 1}]})");
    const fs::path other = dir_ / "other";
    fs::create_directories(other / "Animation");
    std::ofstream(other / "Animation" / "pose.json") << R"({"states": [{"name": "second", "length": 1}]})";
    // The second round asks for both clips again, now that each has been loaded once. Anything
    // remembered under the relative path alone would give the wrong state.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            // The inner block ends the world, and the animator with it, before the data root
            // changes.
            World world;
            EXPECT_EQ(MakeUnit(world, "Animation/pose", {}).CurrentState(), "first");
        }
        Files::SetDataRoot(other.string());
        {
            World world;
            EXPECT_EQ(MakeUnit(world, "Animation/pose", {}).CurrentState(), "second");
        }
        Files::SetDataRoot(dir_.string());
    }
}

TEST_F(AnimatorTest, PlayRestartsFromTheStartAndRejectsUnknownStates) {
    World world;
    auto& anim = MakeUnit(world);
    anim.Play("atk1");
    // Forty frames are 0.667 s, which lies between "Hit" at 0.5 and "Late" at 0.9.
    world.StepFrames(40);  // past "Early" and "Hit"
    EXPECT_EQ(log_, (Lines{"Early@atk1", "Hit@atk1"}));
    anim.Play("atk1");
    // Play resets the clock at once, without waiting for a step.
    EXPECT_EQ(anim.StateTime(), 0.0f);
    world.StepFrames(40);
    EXPECT_EQ(log_, (Lines{"Early@atk1", "Hit@atk1", "Early@atk1", "Hit@atk1"})) << "a replay fires its events again";

    try {
        anim.Play("atk9");
        // FAIL leaves the test by returning, not by an EngineError, so the catch below cannot
        // swallow it.
        FAIL() << "Play of an unknown state must fail";
    } catch (const EngineError& e) {
        const std::string message = e.what();
        // The message has to name both the state that was asked for and the clip file, so that a
        // typing error can be traced from the text alone.
        EXPECT_NE(message.find("'atk9'"), std::string::npos) << message;
        EXPECT_NE(message.find("unit.json"), std::string::npos) << message;
    }
    // The failed call must leave the animator as it was, still in the attack it was playing.
    EXPECT_EQ(anim.CurrentState(), "atk1");
}

TEST_F(AnimatorTest, ExitTimeCarriesTheRestOfTheFrameIntoTheNextState) {
    World world;
    auto& anim = MakeUnit(world);
    anim.Play("atk2");
    world.time().timeScale = 45;  // one frame of 0.75 s: atk2 ends at 0.5, idle runs 0.25
    world.Step();
    EXPECT_EQ(anim.CurrentState(), "idle");
    EXPECT_NEAR(anim.StateTime(), 0.25f, 1e-4f);
    // The events of both states come from the one frame: "DashMove" at 0.25 s of the attack, then
    // "Breath" at 0.1 s of the 0.25 s left for idle.
    EXPECT_EQ(log_, (Lines{"DashMove@atk2", "Breath@idle"}));
}

// An exit time is counted in lengths of the state, so 2 lets a loop of 1 s run two passes before
// it leaves.
TEST_F(AnimatorTest, LoopLeftByExitTimeEndsWithItsLastPass) {
    Write("Animation/twice.json", R"({"states": [
        {"name": "spin", "length": 1, "loop": true, "events": [{"name": "Start", "time": 0}]},
        {"name": "rest", "length": 1}],
      "transitions": [{"from": "spin", "to": "rest", "exitTime": 2}]})");
    World world;
    auto& spinner = MakeUnit(world, "Animation/twice", {"Start"});
    world.time().timeScale = 45;
    world.StepFrames(2);  // 1.5 s
    EXPECT_EQ(log_, (Lines{"Start@spin", "Start@spin"}));
    // The frame runs from 1.5 to 2.25 s. A third pass would fire "Start" at 2 s, the very moment
    // of the exit, and the exit must win.
    world.Step();  // past 2 s: the exit lands exactly on the end of the second pass
    EXPECT_EQ(spinner.CurrentState(), "rest");
    EXPECT_EQ(log_.size(), 2u);
}

TEST_F(AnimatorTest, TimeScaleZeroAndInactiveObjectsFreezeIt) {
    World world;
    auto& anim = MakeUnit(world);
    anim.Play("atk1");
    // Six frames are 0.1 s, half way to "Early" at 0.2, so an empty log below means that no time
    // has passed.
    world.StepFrames(6);
    const float before = anim.StateTime();

    world.time().timeScale = 0;
    // The condition for death holds throughout the pause, so only the standing clock keeps the
    // transition from being taken.
    anim.SetBool("isdead", true);
    world.StepFrames(100);
    EXPECT_EQ(anim.StateTime(), before);
    EXPECT_EQ(anim.CurrentState(), "atk1") << "no transition while paused";
    EXPECT_TRUE(log_.empty());

    world.time().timeScale = 1;
    // Taken back before time runs again, or the first active frame would go to "dead" and not
    // finish the attack.
    anim.SetBool("isdead", false);
    anim.gameObject().SetActive(false);
    world.StepFrames(100);
    EXPECT_EQ(anim.StateTime(), before);
    EXPECT_TRUE(log_.empty());

    anim.gameObject().SetActive(true);
    // The clock goes on from 0.1 s, not from 0 and not with the hundred missed frames added.
    world.StepFrames(12);  // 0.3 s: past "Early" at 0.2
    EXPECT_EQ(log_, (Lines{"Early@atk1"}));
}

// Both handlers replace the ones MakeUnit gave for these names, so their log entries carry no "@"
// and state.
TEST_F(AnimatorTest, HandlersMayLeaveTheStateOrSwitchTheUnitOff) {
    World world;
    auto& anim = MakeUnit(world);
    // An attack handler that cuts its own animation short, and a body that
    // deactivates itself at the end of its death.
    anim.On("Early", [&] {
        Log("Early");
        anim.Play("atk2");
    });
    anim.On("DestoryCharacterBody", [&] {
        Log("DestoryCharacterBody");
        anim.gameObject().SetActive(false);
    });
    anim.Play("atk1");
    world.time().timeScale = 30;  // 0.5 s frames
    // "Early" at 0.2 s falls inside the 0.5 s frame and its handler plays another state. The other
    // 0.3 s are dropped: they bring neither "Hit" nor any time for the new state, whose clock
    // stays at 0.
    world.Step();
    EXPECT_EQ(log_, (Lines{"Early"})) << "the rest of atk1 is skipped";
    EXPECT_EQ(anim.CurrentState(), "atk2");
    EXPECT_EQ(anim.StateTime(), 0.0f);
    // A full 0.5 s takes atk2 past "DashMove" at 0.25 and up to its end.
    world.Step();
    EXPECT_EQ(log_, (Lines{"Early", "DashMove@atk2"}));

    log_.clear();
    anim.SetBool("isdead", true);
    // Death reaches 1 s in the second frame and its handler switches the object off there, so the
    // third frame brings no further event.
    world.StepFrames(3);
    EXPECT_EQ(log_, (Lines{"DestoryCharacterBody"}));
    EXPECT_FALSE(anim.gameObject().activeSelf());
}

TEST_F(AnimatorTest, ParameterTypesAreKept) {
    World world;
    auto& anim = MakeUnit(world);
    // The type comes from the value in the clip: false makes isRunning a bool, 0 makes atk an
    // integer. The setter of the other type throws and does not convert.
    EXPECT_THROW(anim.SetInteger("isRunning", 1), EngineError);
    EXPECT_THROW(anim.SetBool("atk", true), EngineError);
    // Reading an unknown name is no error; it gives false or 0.
    EXPECT_FALSE(anim.GetBool("neverSet"));
    EXPECT_EQ(anim.GetInteger("neverSet"), 0);
    anim.SetInteger("combo", 3);  // not in the clip: kept, read by nobody but the game
    EXPECT_EQ(anim.GetInteger("combo"), 3);
}

// The animator keeps no copy of the controller's names or path: the names the game adds
// must outlive the text they came from and the many added after them, and a load starts
// the game's own names afresh and names the path loaded last.
TEST_F(AnimatorTest, NamesTheGameAddsAndThePathOutliveTheirText) {
    Write("Animation/other.json", R"({"defaultState": "idle", "parameters": {"atk": 0},
      "states": [{"name": "idle", "length": 1, "loop": true}]})");
    World world;
    auto& anim = world.CreateObject("Troop").AddComponent<Animator>();
    EXPECT_EQ(anim.controllerPath(), "");
    anim.Load("Animation/unit");
    EXPECT_EQ(anim.controllerPath(), "Animation/unit");
    const auto nameOf = [](int i) { return "a parameter only the game sets, number " + std::to_string(i); };
    // Forty names make the animator's store of added names grow many times over. The values start
    // at 1, so none can be mistaken for the 0 that an unknown name gives.
    for (int i = 0; i < 40; ++i) {
        std::string name = nameOf(i);  // gone once set: the animator must hold its own
        anim.SetInteger(name, i + 1);
        // Overwrites the characters in place, so an animator that still pointed at this text would
        // read question marks and fail the lookups below.
        name.assign(name.size(), '?');
    }
    // A parameter of the clip, set among the added ones, has to keep its own place.
    anim.SetInteger("atk", 2);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(anim.GetInteger(nameOf(i)), i + 1) << nameOf(i);
    EXPECT_EQ(anim.GetInteger("atk"), 2);
    EXPECT_THROW(anim.SetBool(nameOf(7), true), EngineError) << "an added name keeps its type";

    anim.Load("Animation/other");
    EXPECT_EQ(anim.controllerPath(), "Animation/other");
    // The name had held 4 before the load.
    EXPECT_EQ(anim.GetInteger(nameOf(3)), 0) << "a load forgets what the game added";
    EXPECT_EQ(anim.GetInteger("atk"), 0);
    // The name was an integer before the load. If the old entry had survived, this call would
    // throw as a change of type.
    anim.SetBool(nameOf(3), true);  // now a bool: a fresh entry
    EXPECT_TRUE(anim.GetBool(nameOf(3)));
}

// A slot keeps a parameter's place; it must never set another parameter, also after a
// load that puts the parameters in another order or on another animator.
TEST_F(AnimatorTest, ParameterSlotsFollowLoadsAndAnimators) {
    Write("Animation/swapped.json", R"({"defaultState": "idle",
      "parameters": {"atk": 0, "isRunning": false},
      "states": [{"name": "idle", "length": 1, "loop": true}, {"name": "walk", "length": 1, "loop": true}],
      "transitions": [{"from": "idle", "to": "walk", "conditions": [["isRunning", "==", true]]}]})");
    World world;
    auto& anim = MakeUnit(world);
    auto& other = MakeUnit(world);
    // Both start out empty and are filled by use. The name is still passed with every call, so a
    // slot that does not fit can be looked up again.
    Animator::ParameterSlot running, atk;
    anim.SetBool(running, "isRunning", true);
    anim.SetInteger(atk, "atk", 2);
    EXPECT_TRUE(anim.GetBool("isRunning"));
    EXPECT_EQ(anim.GetInteger("atk"), 2);
    other.SetBool(running, "isRunning", true);  // the same slot on another animator
    EXPECT_TRUE(other.GetBool("isRunning"));
    // The slot for "atk" was used on the first animator only, so the second must still have its
    // starting value.
    EXPECT_EQ(other.GetInteger("atk"), 0);
    anim.SetBool(running, "isRunning", false);  // back on the first: found again
    EXPECT_FALSE(anim.GetBool("isRunning"));
    EXPECT_TRUE(other.GetBool("isRunning"));

    anim.Load("Animation/swapped");  // "atk" now first: the old places are void
    // Going by its old place, "isRunning" would now hit "atk", because the new clip declares the
    // two the other way round.
    anim.SetBool(running, "isRunning", true);
    anim.SetInteger(atk, "atk", 3);
    EXPECT_TRUE(anim.GetBool("isRunning"));
    EXPECT_EQ(anim.GetInteger("atk"), 3);
    world.Step();
    EXPECT_EQ(anim.CurrentState(), "walk") << "a slot's change is seen by the transitions";
    // A slot that already knows its parameter must not skip the type check.
    EXPECT_THROW(anim.SetInteger(running, "isRunning", 1), EngineError) << "the type is still checked";
}

// Quiet frames only move the clock: at the speed of the state entered last, and posing the
// objects the clip loaded last names, also once the animator is switched off and on again.
TEST_F(AnimatorTest, QuietFramesFollowTheStateEnteredAndTheClipLoaded) {
    Write("Animation/paces.json", R"({"defaultState": "slow", "states": [
        {"name": "slow", "length": 1, "loop": true, "speed": 0.5,
         "tracks": [{"property": "position", "keys": [[0, 0, 0], [1, 4, 0]]}]},
        {"name": "fast", "length": 1, "loop": true, "speed": 2,
         "tracks": [{"property": "position", "keys": [[0, 0, 0], [1, 4, 0]]}]}]})");
    Write("Animation/arm.json", R"({"states": [{"name": "swing", "length": 1, "loop": true,
        "tracks": [{"target": "Arm", "property": "position", "keys": [[0, 0, 0], [1, 0, 8]]}]}]})");
    World world;
    auto& anim = MakeUnit(world, "Animation/paces", {});
    auto& body = anim.gameObject();
    auto& arm = world.CreateObject("Arm", &body);
    world.StepFrames(15);  // a quarter second
    // Fifteen frames are 0.25 s, which half speed turns into 0.125 s, for an offset of 4 * 0.125 =
    // 0.5.
    EXPECT_NEAR(anim.StateTime(), 0.125f, 1e-5f) << "the default state, at half speed";
    EXPECT_NEAR(anim.PoseOf(body).offset.x, 0.5f, 1e-4f);
    anim.Play("fast");
    world.StepFrames(15);
    EXPECT_NEAR(anim.StateTime(), 0.5f, 1e-5f) << "at the speed of the state entered";
    EXPECT_NEAR(anim.PoseOf(body).offset.x, 2, 1e-4f);
    anim.SetEnabled(false);
    EXPECT_EQ(anim.PoseOf(body).offset, Vec2()) << "switched off: the rest pose";
    world.StepFrames(15);
    anim.SetEnabled(true);
    world.StepFrames(10);
    // Ten frames at speed 2 add 20/60 s to the 0.5 s from before. The sum, 0.833 s, is still
    // inside the first pass, so the offset can be worked out without wrapping.
    EXPECT_NEAR(anim.StateTime(), 0.5f + 20.0f / 60, 1e-5f) << "the clock held while off";
    EXPECT_NEAR(anim.PoseOf(body).offset.x, 4 * (0.5f + 20.0f / 60), 1e-4f) << "posed again";
    anim.Load("Animation/arm");
    world.StepFrames(15);
    EXPECT_NEAR(anim.StateTime(), 0.25f, 1e-5f);
    // The arm's key goes to y 8 over 1 s, and a quarter of that is 2.
    EXPECT_NEAR(anim.PoseOf(arm).offset.y, 2, 1e-4f) << "the new clip's target is found";
    EXPECT_EQ(anim.PoseOf(body).offset, Vec2()) << "the body is no target of the new clip";
}

// A track without a target moves the animator's own object, one with a target moves the child of
// that name. The sprite gets a transform away from the defaults, so a pose written into it by
// mistake would show.
TEST_F(AnimatorTest, TracksChangeTheLookButNeverTheTransform) {
    Write("Animation/swing.json", R"({"states": [{"name": "swing", "length": 1, "loop": true, "tracks": [
        {"property": "position", "keys": [[0, 0, 0], [1, 2, 0]]},
        {"target": "Sprite", "property": "position", "keys": [[0, 0, 0], [1, 0, 1]]},
        {"target": "Sprite", "property": "rotation", "keys": [[0, 0], [1, -90]]},
        {"target": "Sprite", "property": "scale", "keys": [[0, 1, 1], [1, 2, 1]]},
        {"target": "Sprite", "property": "color", "keys": [[0, 1, 1, 1], [1, 1, 0, 0, 1]]},
        {"target": "Sprite", "property": "alpha", "interpolation": "step", "keys": [[0, 1], [0.4, 0.5]]}
      ]}]})");
    World world;
    auto& body = world.CreateObject("Troop");
    body.AddComponent<SpriteRenderer>();
    auto& sprite = world.CreateObject("Sprite", &body);
    sprite.AddComponent<SpriteRenderer>();
    sprite.transform().SetLocalPosition({0, 3});
    sprite.transform().SetLocalScale({2, 2});
    auto& anim = body.AddComponent<Animator>();
    anim.Load("Animation/swing");
    // Where the two sprites are drawn, in world units (the default camera: 108 px a unit,
    // centred on the origin), and the sprite's drawn size.
    const auto drawn = [&world](size_t i) {
        DrawList list;
        BuildDrawList(world, list);
        const DrawCommand& cmd = list.commands.at(i);
        const Vec2 c = cmd.rect.Center();
        return std::vector<float>{(c.x - 960) / 108, (540 - c.y) / 108, cmd.rect.w / 108, cmd.rect.h / 108};
    };

    world.time().timeScale = 30;  // 0.5 s frames
    world.Step();
    body.transform().SetLocalPosition(body.transform().localPosition() + Vec2{10, 0});  // physics moves the body
    world.Step();                                                                       // time 1.0: the loop wraps
    world.time().timeScale = 15;                                                        // 0.25 s
    // The clock stands at 1.25 s, so the tracks are read at a quarter of the second pass.
    world.Step();                                                                       // local time 0.25
    EXPECT_EQ(body.transform().localPosition(), Vec2(10, 0)) << "only the physics moved it";
    EXPECT_EQ(sprite.transform().localPosition(), Vec2(0, 3));
    EXPECT_EQ(sprite.transform().localScale(), Vec2(2, 2));

    // A quarter of the way between the keys gives y 0.25, scale 1.25, rotation -90 / 4 = -22.5 and
    // green 1 - 0.25 = 0.75.
    const VisualPose pose = AnimatedPose(sprite);
    EXPECT_NEAR(pose.offset.y, 0.25f, 1e-4f);
    EXPECT_NEAR(pose.scale.x, 1.25f, 1e-4f);
    EXPECT_NEAR(pose.scale.y, 1.0f, 1e-4f);
    EXPECT_NEAR(pose.rotation, -22.5f, 1e-3f);
    EXPECT_NEAR(pose.tint.g, 0.75f, 1e-4f);
    EXPECT_NEAR(pose.tint.a, 1.0f, 1e-4f) << "step alpha holds its first key until 0.4";
    // The animator and the free function must agree about the same object.
    EXPECT_EQ(anim.PoseOf(sprite).tint, pose.tint);
    EXPECT_EQ(anim.CurrentTint(), Color::White()) << "no colour track on the body itself";
    EXPECT_NEAR(AnimatedPose(body).offset.x, 0.5f, 1e-4f);

    struct Case {
        const char* what;
        float rotationY;
        std::vector<float> body, sprite;  // x, y, w, h drawn
    };
    // The sprite stands at y 3 + 2 * 0.25 = 3.5 and is 2 * 1.25 = 2.5 wide. Its x is 10, not 10.5:
    // the body's animated offset is for the body's own picture and is not passed on to the child.
    // Turned by 180 degrees, the body's offset of 0.5 points the other way, so it is drawn at 9.5.
    const Case cases[] = {
        // The sprite's offset is in its own frame, scaled 2 by its transform.
        {"facing right", 0, {10.5f, 0, 1, 1}, {10, 3.5f, 2.5f, 2}},
        {"turned round: the offsets mirror with it", 180, {9.5f, 0, 1, 1}, {10, 3.5f, 2.5f, 2}},
    };
    for (const Case& c : cases) {
        body.transform().SetLocalRotationY(c.rotationY);
        const std::vector<float> b = drawn(0), sp = drawn(1);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(b[k], c.body[k], 1e-3f) << c.what << ": body " << k;
            EXPECT_NEAR(sp[k], c.sprite[k], 1e-3f) << c.what << ": sprite " << k;
        }
    }
    body.transform().SetLocalRotationY(0);

    world.Step();  // local time 0.5
    // The alpha track steps to its second key at 0.4, with no blending on the way.
    EXPECT_NEAR(AnimatedPose(sprite).tint.a, 0.5f, 1e-4f);
    EXPECT_NEAR(drawn(1)[2], 2 * 1.5f, 1e-3f);
    // Play alone computes no new pose. The sprite keeps the width of 3 until the step moves the
    // clock to 0.25 and brings it to 2.5.
    anim.Play("swing");  // back to 0, but the look is the last frame's until the next one
    EXPECT_NEAR(drawn(1)[2], 2 * 1.5f, 1e-3f);
    world.Step();
    EXPECT_NEAR(drawn(1)[2], 2 * 1.25f, 1e-3f);

    // Switched off, the look goes back to rest; the transforms were never touched.
    body.SetActive(false);
    EXPECT_EQ(body.transform().localPosition(), Vec2(10, 0));
    EXPECT_EQ(sprite.transform().localScale(), Vec2(2, 2));
    // Rest means no offset, no rotation, scale 1 and a white tint. The child is checked, although
    // it was its parent that was switched off.
    const VisualPose rest = AnimatedPose(sprite);
    EXPECT_EQ(rest.tint, Color::White());
    EXPECT_EQ(rest.offset, Vec2(0, 0));
    EXPECT_EQ(rest.scale, Vec2(1, 1));
    EXPECT_EQ(rest.rotation, 0.0f);
}

// Remembers which areas entered its object's areas, and when.
struct EntryLog : Component {
    // Name of the other object and the number of the frame. An area that enters again adds another
    // entry, so the size also tells how often it happened.
    std::vector<std::pair<std::string, int>> entered;
    void OnTriggerEnter2D(TriggerArea& other) override {
        entered.emplace_back(other.gameObject().name, world().time().frameCount);
    }
};

// The clip is copied from the data root that was set before the test, so this test needs the
// shipped data, and changing the times or scales in that clip changes the numbers expected here.
TEST_F(AnimatorTest, AnEffectsScaleTrackGrowsItsPictureButNotItsArea) {
    // The shipped blast clip: scale 0.4 at the start, 1.1 at "Explosion" (0.5 s), then 1.2
    // at "DestroyFx" (1 s); the blast strikes whatever its area holds at the explosion.
    Write("Animation/Effect/BlastFX.json",
          Files::ReadText((fs::path(oldRoot_) / "Animation/Effect/BlastFX.json").string()));
    World world;
    auto& blast = world.CreateObject("BBFallFX");
    blast.AddComponent<SpriteRenderer>().size = {3, 3};
    // Half of 3 by 2.5 is 1.5 by 1.25. The unit, 0.2 wide at x 1.45, begins at 1.35 and so touches
    // the full area; at scale 0.4 the area would reach only 0.6.
    auto& area = blast.AddComponent<BoxArea>(Vec2{3, 2.5f});
    blast.AddComponent<Rigidbody2D>(BodyType::Dynamic);
    auto& log = blast.AddComponent<EntryLog>();
    auto& anim = blast.AddComponent<Animator>();
    anim.Load("Animation/Effect/BlastFX");
    // Stays at -1 if the event does not come, which cannot equal the frame expected below.
    int explodedAt = -1;
    anim.On("Explosion", [&] { explodedAt = world.time().frameCount; });
    // A unit at the edge of the template's area, out of reach of the blast at 0.4.
    auto& unit = world.CreateObject("Troop");
    unit.transform().SetLocalPosition({1.45f, 0});
    unit.AddComponent<BoxArea>(Vec2{0.2f, 0.2f});

    std::vector<float> drawnWidths;
    // Forty-five frames are 0.75 s, past the explosion at 0.5 s and before "DestroyFx" at 1 s.
    for (int frame = 0; frame < 45; ++frame) {
        world.Step();
        const WorldShape shape = area.worldShape();
        // Checked in every frame, since a scale that leaked into the area for a single frame could
        // cause or lose an entry.
        ASSERT_EQ(shape.halfSize, Vec2(1.5f, 1.25f)) << "frame " << frame << ": the area keeps its template size";
        DrawList list;
        BuildDrawList(world, list);
        drawnWidths.push_back(list.commands.at(0).rect.w / 108);
    }
    EXPECT_EQ(blast.transform().localScale(), Vec2(1, 1));
    ASSERT_EQ(log.entered.size(), 1u);
    EXPECT_EQ(log.entered[0].first, "Troop");
    EXPECT_EQ(log.entered[0].second, 1) << "in the full area from the first frame";
    // Half a second is 30 frames. Frames count from 1 and the vector from 0, so the width drawn in
    // that frame is drawnWidths[29].
    EXPECT_EQ(explodedAt, 30);
    // The scale grows by 0.7 in 0.5 s, which is 1.4 a second. After the first frame it is about
    // 0.423, and the picture of 3 units is 1.27 wide.
    EXPECT_NEAR(drawnWidths.front(), 3 * (0.4f + 0.7f * 2 * Time::kFrame), 1e-3f) << "the picture starts small";
    EXPECT_NEAR(drawnWidths[29], 3 * 1.1f, 1e-3f) << "and has grown at the explosion";
}

TEST_F(AnimatorTest, TemplatesConfigureItByTypeName) {
    Write("Prefab/Unit.json", R"({"name": "001000001", "children": [{"name": "Troop",
        "components": [{"type": "Animator", "controller": "Animation/unit", "speed": 2}]}]})");
    Write("Prefab/Misspelt.json",
          R"({"name": "x", "components": [{"type": "Animator", "controler": "Animation/unit"}]})");
    World world;
    auto& unit = world.Instantiate("Prefab/Unit");
    auto* anim = unit.Find("Troop")->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    // The controller named in the template is loaded by Instantiate itself: the default state is
    // there before any step.
    EXPECT_EQ(anim->CurrentState(), "idle");
    anim->Play("atk2");
    world.StepFrames(10);
    // The speed of 2 from the template makes 10 frames count as 20. That is 0.333 s, still before
    // atk2 ends at 0.5 s.
    EXPECT_NEAR(anim->StateTime(), 20 * Time::kFrame, 1e-4f);
    try {
        world.Instantiate("Prefab/Misspelt");
        FAIL() << "a misspelt setting must fail";
    } catch (const EngineError& e) {
        // An unknown setting is refused by name and not ignored, or the unit would simply stand
        // there without its controller.
        EXPECT_NE(std::string(e.what()).find("controler"), std::string::npos) << e.what();
    }
}

TEST_F(AnimatorTest, BadClipFilesNameTheFileAndTheKey) {
    struct Case {
        const char* text;
        const char* key;  // what the message must name besides the file
    };
    // A row breaks one rule: the text is cut short, a state list is empty, a key is misspelt or a
    // name used twice, a loop has no length, an event lies after its state's end, a position key
    // lacks a number, a state or parameter is not declared, a number is compared with a bool, or a
    // transition has neither condition nor exit time.
    const Case cases[] = {
        {R"({"states": [{"name": "a", "length": 1})", "malformed"},
        {R"({"states": []})", "states"},
        {R"({"states": [{"name": "a", "lenght": 1}]})", "states[0].lenght"},
        {R"({"states": [{"name": "a", "length": 1, "loop": true}, {"name": "a", "length": 1}]})", "states[1].name"},
        {R"({"states": [{"name": "a", "length": 0, "loop": true}]})", "states[0].length"},
        {R"({"states": [{"name": "a", "length": 1, "events": [{"name": "E", "time": 1.5}]}]})",
         "states[0].events[0].time"},
        {R"({"states": [{"name": "a", "length": 1, "tracks": [{"property": "colour", "keys": [[0, 1, 1, 1]]}]}]})",
         "states[0].tracks[0].property"},
        {R"({"states": [{"name": "a", "length": 1, "tracks": [{"property": "position", "keys": [[0, 1]]}]}]})",
         "states[0].tracks[0].keys[0]"},
        {R"({"states": [{"name": "a", "length": 1}], "defaultState": "b"})", "defaultState"},
        {R"({"states": [{"name": "a", "length": 1}], "transitions": [{"from": "a", "to": "b", "exitTime": 1}]})",
         "transitions[0].to"},
        {R"({"states": [{"name": "a", "length": 1}], "transitions": [{"from": "any", "to": "a",
            "conditions": [["isdead", "==", true]]}]})",
         "transitions[0].conditions[0]"},
        {R"({"parameters": {"atk": 0}, "states": [{"name": "a", "length": 1}], "transitions": [{"from": "any",
            "to": "a", "conditions": [["atk", "==", true]]}]})",
         "transitions[0].conditions[0]"},
        {R"({"states": [{"name": "a", "length": 1}], "transitions": [{"from": "a", "to": "a"}]})", "transitions[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The rows share one file name, so a failed load must leave nothing behind that would
        // answer for the next row.
        Write("Animation/bad.json", c.text);
        const std::string message = ErrorOf("Animation/bad");
        EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
        EXPECT_NE(message.find(c.key), std::string::npos) << message;
    }
    EXPECT_NE(ErrorOf("Animation/missing").find("missing.json"), std::string::npos);

    // A track aimed at a child the object does not have is caught when it first plays.
    Write("Animation/lost.json", R"({"states": [{"name": "a", "length": 1,
        "tracks": [{"target": "Sprite", "property": "alpha", "keys": [[0, 1]]}]}]})");
    World world;
    // Loading succeeds, since the clip by itself is valid and only this object lacks the child. It
    // stands outside the try, so an error thrown here would not be taken for the expected one.
    world.CreateObject("Troop").AddComponent<Animator>().Load("Animation/lost");
    try {
        world.Step();
        FAIL() << "a missing target must fail";
    } catch (const EngineError& e) {
        const std::string message = e.what();
        // The message gives the place in the clip as well as the name that was looked for.
        EXPECT_NE(message.find("states[0].tracks[0].target"), std::string::npos) << message;
        EXPECT_NE(message.find("'Sprite'"), std::string::npos) << message;
    }
}

}  // namespace
