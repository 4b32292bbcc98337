#pragma once
#include <cstdint>
#include <forward_list>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class World;

// How an animator changes an object's looks, never its transform: an offset of the
// drawn sprite in the object's own frame (local units, mirrored with the object), a
// factor of its drawn size, a tint that multiplies the sprite's colour, and a turn
// about z in degrees (counter-clockwise with y up, before the object's own
// mirroring). The renderer asks AnimatedPose.
struct VisualPose {
    Color tint = Color::White();
    float rotation = 0;
    Vec2 offset;
    Vec2 scale{1, 1};
};

// Plays the states of a controller read from a clip file (engine/anim/CLIPS.md):
// keyframed offsets, turns, scales and tints of the look of the object or its
// children (their transforms, and so their bodies and areas, stay where the game puts
// them), events at marked times that call the handlers registered with On, and
// transitions driven by bool and integer parameters. Ticks in frame step 7 on the
// world's scaled time.
//
//   auto& anim = body.AddComponent<Animator>();
//   anim.Load("Animation/Troop/001000001");
//   anim.On("DestoryCharacterBody", [this] { DestoryCharacterBody(); });
//   anim.SetBool("isRunning", true);
//   anim.Play("atk1");
class Animator final : public Component {
public:
    // Template setting: {"type": "Animator", "controller": "Animation/Troop/001000001", "speed": 1}
    void Configure(const nlohmann::ordered_json& settings) override;

    // Reads the controller at Files::DataPath(path + ".json") (read once, shared) and
    // starts its default state with the parameters at their defaults.
    void Load(const std::string& controllerPath);
    bool HasController() const { return controller_ != nullptr; }
    const std::string& controllerPath() const {
        static const std::string none;
        return controllerPath_ ? *controllerPath_ : none;
    }

    // Jumps to a state now, from its start (also when it is the current state).
    // An unknown state is an EngineError naming the state and the clip file.
    void Play(const std::string& stateName);
    bool HasState(const std::string& stateName) const;
    const std::string& CurrentState() const;
    bool IsPlaying(const std::string& stateName) const { return HasController() && CurrentState() == stateName; }
    // Seconds since the state began (scaled by its speed) over its length: the
    // integer part counts finished passes; a one-shot at or past 1 has ended.
    float NormalizedTime() const;
    float StateTime() const { return static_cast<float>(time_); }

    // Parameters. Setting one the controller does not declare adds it (no transition
    // reads it); setting a declared one with the other type is an EngineError.
    // Reading an unknown parameter gives false / 0.
    // (Names are views: the units set theirs from literals every frame.)
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    // Where a parameter stands, for a caller that sets it on every frame: found by name
    // the first time, then by its place until the animator loads a controller. One slot
    // per parameter name; the caller passes the same name with it every time.
    struct ParameterSlot {
        uint64_t load = 0;  // the controller load it was found in (0: never)
        size_t index = 0;
    };
    // (Inline: the units set theirs on every frame.)
    void SetBool(ParameterSlot& slot, std::string_view name, bool value) {
        SetValue(ParameterFor(slot, name, true), value ? 1 : 0);
    }
    void SetInteger(ParameterSlot& slot, std::string_view name, int value) {
        SetValue(ParameterFor(slot, name, false), value);
    }

    // Handlers of the events marked in the clips, by name; one per name (a second
    // replaces the first). An event with no handler is ignored.
    void On(const std::string& eventName, std::function<void()> handler);
    void Off(const std::string& eventName);

    // Playback rate of the whole animator (on top of each state's speed); 0 holds it.
    float speed = 1;

    // The animated look of the animator's own object, and of any object it animates.
    Color CurrentTint() const { return PoseOf(gameObject()).tint; }
    VisualPose PoseOf(const GameObject& target) const;
    bool Animates(const GameObject& target) const;

    ~Animator() override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AnimationSystem;

    struct Parameter {
        std::string_view name;  // the controller's own, or one of addedNames_
        bool isBool = false;
        int value = 0;
    };
    // Most frames of most animators: no transition without an exit time can be taken (the
    // parameters stand) and the clock stays short of what the state marks (QuietUntil),
    // so only the clock moves, as PlayThrough would move it. Inline, for the system's
    // loop: true when the frame was that, or nothing (an animator not ready or held).
    // (The system ticks started animators only; quietUntil_ stands for the settled test.)
    bool QuietTick(double dt) {
        if (!controller_ || !isActiveAndEnabled() || speed <= 0) return true;
        const double step = dt * speed * stateSpeed_;
        if (!(time_ + step < quietUntil_)) return false;
        time_ += step;
        HoldPose();
        return true;
    }
    void PlayThrough(double remaining);  // the frame through transitions and events
    bool Ready() const { return started_ && controller_ && isActiveAndEnabled(); }
    void Enter(int state);
    bool TakeConditionTransition();
    bool Holds(const AnimatorTransition& t) const;
    double ExitPoint(const AnimatorTransition& t) const;
    bool AdvanceTo(double stateTime);
    double QuietUntil() const;
    bool Fire(const AnimationEvent& event);
    void HoldPose() {
        if (targetsLoad_ != load_) ResolveTargets();
        posed_ = true;
        posedState_ = state_;
        posedClock_ = time_;  // the clip's time is worked out when the pose is first asked for
        posedTimeKnown_ = false;
    }
    float PosedTime() const;  // in the posed clip
    void ResolveTargets();
    void RestorePose() { posed_ = false; }
    const Parameter* FindParameter(std::string_view name) const;
    Parameter& ParameterFor(std::string_view name, bool isBool);
    Parameter& ParameterFor(ParameterSlot& slot, std::string_view name, bool isBool) {
        if (slot.load == load_ && slot.index < parameters_.size() && parameters_[slot.index].isBool == isBool)
            return parameters_[slot.index];
        return FillSlot(slot, name, isBool);
    }
    Parameter& FillSlot(ParameterSlot& slot, std::string_view name, bool isBool);  // or throws on the type
    Parameter& AddParameter(std::string_view name, bool isBool);
    [[noreturn]] void ThrowParameterType(const Parameter& p, bool isBool) const;
    void SetValue(Parameter& p, int value) {
        if (p.value == value) return;
        p.value = value;
        conditionsSettled_ = false;  // a transition may hold now
        quietUntil_ = -std::numeric_limits<double>::infinity();
    }
    std::string Where() const;

    std::shared_ptr<const AnimatorController> controller_;
    const std::string* controllerPath_ = nullptr;  // kept for the program with the controller
    // The controller's parameters first, in its order (transitions read them by index),
    // then those only the game sets. A controller has a handful: a plain search beats a map.
    std::vector<Parameter> parameters_;
    // The names of those only the game sets: a list, so they stay put, and empty costs nothing.
    std::forward_list<std::string> addedNames_;
    // Which load of a controller the parameters belong to: unique in the program, so a
    // slot of another animator or of an earlier load never matches.
    uint64_t load_ = NextLoad();
    static uint64_t NextLoad();
    // By event name. A unit listens for a handful: a plain search, and one block rather
    // than a map's node for each (made and freed with every unit).
    using Handler = std::pair<std::string, std::function<void()>>;
    std::vector<Handler> handlers_;
    Handler* HandlerFor(std::string_view eventName);
    std::vector<Ref<GameObject>> targets_;  // the objects the controller's targets name, found at the first frame
    uint64_t targetsLoad_ = 0;              // the controller load they were found for (0: not yet)
    int state_ = 0;
    float stateSpeed_ = 1;  // the current state's speed
    double time_ = 0;       // seconds into the state, not wrapped
    int pass_ = 0;          // loop passes completed
    size_t nextEvent_ = 0;  // next event of the current pass
    uint64_t entries_ = 0;  // counts state entries, so an event handler's Play is noticed
    // The current state's transitions without exit time were tried with the parameters
    // as they are and none held: until a parameter's value or the state changes, none
    // can (they read nothing else), so the frame skips them.
    bool conditionsSettled_ = false;
    // The state's clock may run up to (not reach) this without anything happening: the
    // next event, or the earliest exit of the exit-time transitions that hold (infinity
    // when it marks neither). Worked out after each full playback of a frame; good while
    // the state and the parameters stand (conditionsSettled_); -infinity when unknown, and
    // whenever the conditions are not settled, so that the quiet frame tests this alone.
    double quietUntil_ = -std::numeric_limits<double>::infinity();
    // The look is the current state's tracks at the time of the animator's last frame:
    // only that state and time are kept, and PoseOf samples the tracks when a renderer
    // asks (the headless battle draws nothing). Not posed: the rest pose.
    bool posed_ = false;
    int posedState_ = 0;
    double posedClock_ = 0;        // the state's clock when it was posed
    mutable float posedTime_ = 0;  // in the clip, once asked for
    mutable bool posedTimeKnown_ = false;
    bool started_ = false;
    uint64_t wakeOrder_ = 0;  // place in the animation system's ticking order, from Awake
    bool awake_ = false;
    bool ticking_ = false;  // in the system's list of animators that may tick
};

// The look the animators give this object: the rest pose (white, no turn, no offset,
// scale 1) when none does. Several animating it add their offsets and turns and
// multiply their scales and tints.
VisualPose AnimatedPose(const GameObject& object);

// Ticks every animator in frame step 7 and keeps the controllers read so far.
class AnimationSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void Tick(float dt);
    void PlayThrough(double remaining);  // the frame through transitions and events
    // The controller at Files::DataPath(path + ".json"), read once (per data root and
    // path) and shared by every world after: clip files do not change while the game runs.
    std::shared_ptr<const AnimatorController> LoadController(const std::string& path);

private:
    friend class Animator;
    // The animators that are started and switched on, in the order they woke: most
    // animators wait switched off (prepared units, effects not playing), and walking
    // past them each frame costs more than ticking the few that play. An animator
    // joins when it starts or is switched on again and leaves when switched off or
    // destroyed (OnEnable / OnDisable always come in pairs around being active).
    void Join(Animator& animator);
    void Leave(Animator& animator);
    size_t After(uint64_t wakeOrder) const;  // index of the first animator that woke later
    // Every controller read stays cached for the program's life, so an animator may
    // hold a plain reference to its controller while a handler loads another.

    World& world_;
    std::vector<Animator*> ticking_;  // ascending wakeOrder_
    uint64_t nextWakeOrder_ = 0;
    uint64_t changes_ = 0;  // counts joins and leaves, so a tick notices those a handler makes
};

}  // namespace engine
