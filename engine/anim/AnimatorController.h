#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A controller as read from its clip file (format in engine/anim/CLIPS.md). Shared,
// read-only, by every animator of the same unit type.

enum class TrackProperty { Position, Rotation, Scale, Color, Alpha };

struct Keyframe {
    float time = 0;
    float value[4] = {0, 0, 0, 0};  // position / scale: x, y; rotation, alpha: [0]; colour: r, g, b, a
};

struct Track {
    int target = 0;  // index into AnimatorController::targets
    TrackProperty property = TrackProperty::Position;
    bool step = false;           // hold each key until the next instead of blending
    std::vector<Keyframe> keys;  // ascending time, at least one
};

struct AnimationEvent {
    std::string name;
    float time = 0;  // seconds from the start of a pass
};

struct AnimationState {
    std::string name;
    float length = 1;  // seconds of one pass at speed 1
    bool loop = false;
    float speed = 1;
    std::vector<Track> tracks;
    std::vector<AnimationEvent> events;  // ascending time; equal times keep file order
    // Indices into AnimatorController::transitions, in the order they are tried: the
    // transitions without an exit time that may leave this state (those from "any"
    // into another state first, then this state's own), and this state's exit-time ones.
    std::vector<int> conditionTransitions;
    std::vector<int> exitTimeTransitions;
};

struct AnimatorParameter {
    std::string name;
    bool isBool = false;
    int defaultValue = 0;  // bools as 0 / 1
};

enum class CompareOp { Equal, NotEqual, Greater, Less };

struct TransitionCondition {
    int parameter = 0;  // index into AnimatorController::parameters
    CompareOp op = CompareOp::Equal;
    int value = 0;
};

struct AnimatorTransition {
    static constexpr int kAny = -1;
    int from = kAny;  // state index, or kAny
    int to = 0;
    std::optional<float> exitTime;                // normalized; the transition waits for it
    std::vector<TransitionCondition> conditions;  // all must hold
};

struct AnimatedTarget {
    std::string path;  // child path below the animator's object; "" is the object itself
    std::string key;   // the first track naming it ("states[0].tracks[1]"), for messages
};

struct AnimatorController {
    std::string file;  // where it was read from, for messages
    std::vector<AnimatedTarget> targets;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationState> states;
    std::vector<AnimatorTransition> transitions;  // file order: the first that holds wins
    int defaultState = 0;

    int FindState(const std::string& name) const;      // -1 when absent
    int FindParameter(const std::string& name) const;  // -1 when absent
};

// Reads a controller from JSON text; `file` names the source in errors, which also
// name the key at fault ("states[2].events[0].time").
std::shared_ptr<const AnimatorController> ParseAnimatorController(const std::string& text, const std::string& file);

}  // namespace engine
