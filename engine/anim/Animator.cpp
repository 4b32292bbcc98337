#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Error.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/services/JsonDepth.h"

namespace engine {

namespace {

// A frame may run a one-shot to its end and go on in the next state; this bounds
// how many states one frame passes through (a ring of zero-length states would
// otherwise never end).
constexpr int kMaxStatesPerFrame = 16;

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The value of a track at `t` seconds into the pass, in the track's own layout.
void Sample(const Track& track, float t, float out[4]) {
    const auto& keys = track.keys;
    const Keyframe* k = &keys.front();
    if (t > keys.front().time && keys.size() > 1) {
        auto next =
            std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& key) { return v < key.time; });
        if (next == keys.end()) {
            k = &keys.back();
        } else {
            const Keyframe& a = *(next - 1);
            const Keyframe& b = *next;
            const float f = track.step ? 0.0f : (t - a.time) / (b.time - a.time);
            for (int i = 0; i < 4; ++i) out[i] = Lerp(a.value[i], b.value[i], f);
            return;
        }
    }
    for (int i = 0; i < 4; ++i) out[i] = k->value[i];
}

// The controller read from a path, kept with the path for the program: animators point at
// the kept path and the controller's parameter names rather than copying them.
using KeptController = std::pair<const std::string, std::shared_ptr<const AnimatorController>>;
const KeptController& LoadKept(const std::string& path) {
    // By data root, then path: found without building a key (every unit made asks).
    using ByPath = std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>;
    static std::map<std::string, ByPath, std::less<>> cache;
    const std::string& root = Files::DataRoot();
    auto rootAt = cache.find(root);
    if (rootAt == cache.end()) rootAt = cache.emplace(root, ByPath{}).first;
    ByPath& byPath = rootAt->second;
    if (auto it = byPath.find(path); it != byPath.end()) return *it;
    const std::string file = Files::DataPath(path + ".json");
    const auto text = Files::TryReadText(file);
    if (!text) throw EngineError(file + ": clip file not found (controller '" + path + "')");
    std::shared_ptr<const AnimatorController> controller;
    try {
        controller = ParseAnimatorController(CompactJson(*text), file);
    } catch (...) {
        controller = ParseAnimatorController(*text, file);  // its error, placed in the text as written
    }
    return *byPath.emplace(path, std::move(controller)).first;
}

}  // namespace

// ---- set-up ----

void Animator::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader reader(settings);
    static const std::string none;  // kept: the path may refer to it
    const std::string& path = reader.String("controller", none);
    const float rate = reader.Float("speed", 1);
    reader.Finish();
    if (path.empty()) throw EngineError("setting 'controller': missing (the clip file's path without .json)");
    if (rate < 0) throw EngineError("setting 'speed': expected a number >= 0");
    speed = rate;
    Load(path);
}

void Animator::Load(const std::string& controllerPath) {
    const KeptController& kept = LoadKept(controllerPath);
    RestorePose();
    controller_ = kept.second;
    controllerPath_ = &kept.first;
    targets_.clear();
    parameters_.clear();
    addedNames_.clear();
    load_ = NextLoad();
    parameters_.reserve(controller_->parameters.size());
    for (const auto& p : controller_->parameters) parameters_.push_back({p.name, p.isBool, p.defaultValue});
    Enter(controller_->defaultState);
}

Animator::~Animator() {
    if (ticking_) world().animation().Leave(*this);  // the hooks normally took it out already
}

void Animator::Awake() {
    if (awake_) return;
    awake_ = true;
    wakeOrder_ = world().animation().nextWakeOrder_++;
}

void Animator::OnEnable() {
    if (started_) world().animation().Join(*this);
}

void Animator::Start() {
    started_ = true;
    world().animation().Join(*this);
}

void Animator::OnDisable() {
    RestorePose();
    world().animation().Leave(*this);
}

void Animator::OnDestroy() { world().animation().Leave(*this); }

std::string Animator::Where() const {
    std::string where = "Animator on '" + gameObject().name + "'";
    if (controller_) where += " (" + controller_->file + ")";
    return where;
}

// ---- states ----

void Animator::Enter(int state) {
    state_ = state;
    stateSpeed_ = controller_->states[static_cast<size_t>(state)].speed;
    time_ = 0;
    pass_ = 0;
    nextEvent_ = 0;
    ++entries_;
    conditionsSettled_ = false;
    quietUntil_ = -std::numeric_limits<double>::infinity();
}

void Animator::Play(const std::string& stateName) {
    if (!controller_) throw EngineError(Where() + ": Play(\"" + stateName + "\") before a controller is loaded");
    const int index = controller_->FindState(stateName);
    if (index < 0)
        throw EngineError(controller_->file + ": no state '" + stateName + "' (Play on '" + gameObject().name + "')");
    Enter(index);
}

bool Animator::HasState(const std::string& stateName) const {
    return controller_ && controller_->FindState(stateName) >= 0;
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return controller_ ? controller_->states[static_cast<size_t>(state_)].name : none;
}

float Animator::NormalizedTime() const {
    if (!controller_) return 0;
    const float length = controller_->states[static_cast<size_t>(state_)].length;
    return length > 0 ? static_cast<float>(time_ / length) : 1.0f;
}

// ---- parameters ----

const Animator::Parameter* Animator::FindParameter(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// The units set a parameter or two on every frame: the search stays small, the
// message and the new entry are built elsewhere.
Animator::Parameter& Animator::ParameterFor(std::string_view name, bool isBool) {
    for (Parameter& p : parameters_) {
        if (p.name != name) continue;
        if (p.isBool != isBool) ThrowParameterType(p, isBool);
        return p;
    }
    return AddParameter(name, isBool);
}

Animator::Parameter& Animator::FillSlot(ParameterSlot& slot, std::string_view name, bool isBool) {
    if (slot.load == load_ && slot.index < parameters_.size()) ThrowParameterType(parameters_[slot.index], isBool);
    Parameter& p = ParameterFor(name, isBool);
    slot = {load_, static_cast<size_t>(&p - parameters_.data())};
    return p;
}

uint64_t Animator::NextLoad() {
    static uint64_t loads = 0;
    return ++loads;
}

Animator::Parameter& Animator::AddParameter(std::string_view name, bool isBool) {
    return parameters_.emplace_back(Parameter{addedNames_.emplace_front(name), isBool, 0});
}

void Animator::ThrowParameterType(const Parameter& p, bool isBool) const {
    throw EngineError(Where() + ": parameter '" + std::string(p.name) + "' is " + (p.isBool ? "a bool" : "an integer") +
                      ", not " + (isBool ? "a bool" : "an integer"));
}

void Animator::SetBool(std::string_view name, bool value) { SetValue(ParameterFor(name, true), value ? 1 : 0); }
void Animator::SetInteger(std::string_view name, int value) { SetValue(ParameterFor(name, false), value); }

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    if (!p->isBool) throw EngineError(Where() + ": parameter '" + std::string(name) + "' is an integer, not a bool");
    return p->value != 0;
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    if (!p) return 0;
    if (p->isBool) throw EngineError(Where() + ": parameter '" + std::string(name) + "' is a bool, not an integer");
    return p->value;
}

// ---- events ----

Animator::Handler* Animator::HandlerFor(std::string_view eventName) {
    for (Handler& h : handlers_)
        if (h.first == eventName) return &h;
    return nullptr;
}

void Animator::On(const std::string& eventName, std::function<void()> handler) {
    if (Handler* h = HandlerFor(eventName))
        h->second = std::move(handler);
    else
        handlers_.emplace_back(eventName, std::move(handler));
}
void Animator::Off(const std::string& eventName) {
    if (const Handler* h = HandlerFor(eventName)) handlers_.erase(handlers_.begin() + (h - handlers_.data()));
}

// Calls the event's handler. False when the handler took the animator elsewhere
// (another state, another controller, or switched it off): the rest of this
// frame's playback of the old state is void.
bool Animator::Fire(const AnimationEvent& event) {
    const Handler* found = HandlerFor(event.name);
    if (!found || !found->second) return true;
    const auto handler = found->second;  // the handler may replace itself (or add others)
    const uint64_t entry = entries_;
    const auto controller = controller_;
    handler();
    return entries_ == entry && controller_ == controller && isActiveAndEnabled();
}

// Moves the clock of the current state to `target`, firing each event of each pass
// it crosses once, in time order. A loop ends a pass only once the clock is past
// its end, so events at the very end fire before those at the start of the next.
bool Animator::AdvanceTo(double target) {
    const AnimationState& s = controller_->states[static_cast<size_t>(state_)];
    // Most states mark no events (walking, standing): the clock just moves. Their pass
    // count is never read, as only the events of a pass depend on it.
    if (s.events.empty()) {
        time_ = target;
        return true;
    }
    const double length = s.length;
    for (;;) {
        const double passStart = s.loop ? pass_ * length : 0.0;
        const double limit = std::min(target, passStart + length) - passStart;
        while (nextEvent_ < s.events.size() && s.events[nextEvent_].time <= limit) {
            const AnimationEvent& event = s.events[nextEvent_++];
            time_ = passStart + event.time;
            if (!Fire(event)) return false;
        }
        if (!s.loop || target <= passStart + length) break;
        ++pass_;
        nextEvent_ = 0;
    }
    time_ = target;
    return true;
}

bool Animator::Holds(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const int value = parameters_[static_cast<size_t>(c.parameter)].value;
        bool ok = false;
        switch (c.op) {
            case CompareOp::Equal:
                ok = value == c.value;
                break;
            case CompareOp::NotEqual:
                ok = value != c.value;
                break;
            case CompareOp::Greater:
                ok = value > c.value;
                break;
            case CompareOp::Less:
                ok = value < c.value;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Transitions without an exit time: those from "any" first (never into the state
// being played), then the current state's, each in file order.
bool Animator::TakeConditionTransition() {
    if (conditionsSettled_) return false;
    for (const int i : controller_->states[static_cast<size_t>(state_)].conditionTransitions) {
        const AnimatorTransition& t = controller_->transitions[static_cast<size_t>(i)];
        if (Holds(t)) {
            Enter(t.to);
            return true;
        }
    }
    conditionsSettled_ = true;
    return false;
}

// When, on the state's clock, an exit-time transition may leave: its exit time, or
// for a one-shot already past it at once, or for a loop the same point of a later pass.
double Animator::ExitPoint(const AnimatorTransition& t) const {
    const AnimationState& s = controller_->states[static_cast<size_t>(state_)];
    const double at = static_cast<double>(*t.exitTime) * s.length;
    if (time_ <= at) return at;
    if (!s.loop) return time_;
    return at + std::ceil((time_ - at) / s.length) * s.length;
}

// A state that marks no events and has no exit time: never (walking, standing). Else for
// a one-shot only: its exit points stand while the clock has not reached them, and its
// events come once each, in time order. A loop's exit points move with its passes.
double Animator::QuietUntil() const {
    const AnimationState& s = controller_->states[static_cast<size_t>(state_)];
    if (s.events.empty() && s.exitTimeTransitions.empty()) return std::numeric_limits<double>::infinity();
    if (s.loop) return -std::numeric_limits<double>::infinity();
    double until = nextEvent_ < s.events.size() ? static_cast<double>(s.events[nextEvent_].time)
                                                : std::numeric_limits<double>::infinity();
    for (const int i : s.exitTimeTransitions) {
        const AnimatorTransition& t = controller_->transitions[static_cast<size_t>(i)];
        if (Holds(t)) until = std::min(until, ExitPoint(t));
    }
    return until;
}

void Animator::PlayThrough(double remaining) {
    const AnimatorController& controller = *controller_;  // the system keeps it if a handler loads another
    for (int passes = 0; passes < kMaxStatesPerFrame; ++passes) {
        TakeConditionTransition();
        const AnimationState& s = controller.states[static_cast<size_t>(state_)];
        const double advance = remaining * s.speed;
        int exitTo = -1;
        double exitAt = std::numeric_limits<double>::infinity();
        for (const int i : s.exitTimeTransitions) {
            const AnimatorTransition& t = controller.transitions[static_cast<size_t>(i)];
            if (!Holds(t)) continue;
            const double at = ExitPoint(t);
            if (at < exitAt) {
                exitAt = at;
                exitTo = t.to;
            }
        }
        if (exitTo < 0 || exitAt > time_ + advance) {
            AdvanceTo(time_ + advance);
            break;
        }
        const double from = time_;
        if (!AdvanceTo(exitAt)) break;
        remaining = s.speed > 0 ? std::max(0.0, remaining - (exitAt - from) / s.speed) : remaining;
        Enter(exitTo);
    }
    if (controller_) quietUntil_ = conditionsSettled_ ? QuietUntil() : -std::numeric_limits<double>::infinity();
    if (Ready()) HoldPose();
}

// ---- pose ----

void Animator::ResolveTargets() {
    targets_.assign(controller_->targets.size(), {});
    targetsLoad_ = load_;  // looked for once per load, also when a child is missing
    for (size_t i = 0; i < targets_.size(); ++i) {
        const AnimatedTarget& aimed = controller_->targets[i];
        GameObject* object = aimed.path.empty() ? &gameObject() : gameObject().Find(aimed.path);
        if (!object)
            throw EngineError(controller_->file + ": " + aimed.key + ".target: no child '" + aimed.path + "' under '" +
                              gameObject().name + "'");
        targets_[i] = object;
    }
}

float Animator::PosedTime() const {
    if (!posedTimeKnown_) {
        const AnimationState& s = controller_->states[static_cast<size_t>(posedState_)];
        posedTime_ = s.loop ? static_cast<float>(std::fmod(posedClock_, static_cast<double>(s.length)))
                            : static_cast<float>(std::min(posedClock_, static_cast<double>(s.length)));
        posedTimeKnown_ = true;
    }
    return posedTime_;
}

bool Animator::Animates(const GameObject& target) const {
    return std::any_of(targets_.begin(), targets_.end(), [&](const Ref<GameObject>& t) { return t == &target; });
}

VisualPose Animator::PoseOf(const GameObject& target) const {
    VisualPose pose;
    const auto it =
        std::find_if(targets_.begin(), targets_.end(), [&](const Ref<GameObject>& t) { return t == &target; });
    if (!posed_ || it == targets_.end()) return pose;
    const int index = static_cast<int>(it - targets_.begin());
    float alpha = 1;
    const float posedTime = PosedTime();
    for (const Track& track : controller_->states[static_cast<size_t>(posedState_)].tracks) {
        if (track.target != index) continue;
        float v[4];
        Sample(track, posedTime, v);
        switch (track.property) {
            case TrackProperty::Position:
                pose.offset = {v[0], v[1]};
                break;
            case TrackProperty::Rotation:
                pose.rotation = v[0];
                break;
            case TrackProperty::Scale:
                pose.scale = {v[0], v[1]};
                break;
            case TrackProperty::Color:
                pose.tint = {v[0], v[1], v[2], v[3]};
                break;
            case TrackProperty::Alpha:
                alpha = v[0];
                break;
        }
    }
    pose.tint.a *= alpha;
    return pose;
}

VisualPose AnimatedPose(const GameObject& object) {
    VisualPose pose;
    for (const GameObject* g = &object; g; g = g->parent()) {
        for (const Animator* a : g->GetComponents<Animator>()) {
            if (!a->Animates(object)) continue;
            const VisualPose p = a->PoseOf(object);
            pose.tint = Times(pose.tint, p.tint);
            pose.rotation += p.rotation;
            pose.offset = pose.offset + p.offset;
            pose.scale = {pose.scale.x * p.scale.x, pose.scale.y * p.scale.y};
        }
    }
    return pose;
}

// ---- system ----

AnimationSystem::AnimationSystem(World& world) : world_(world) {}
AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::Tick(float dt) {
    // Animators woken during this tick (by an event handler) start next frame; one a
    // handler switches on ticks this frame if its turn is still to come, as one it
    // switches off does not.
    if (dt <= 0) return;  // no animator moves
    const double frame = dt;
    const uint64_t end = nextWakeOrder_;
    size_t i = 0;
    size_t count = ticking_.size();  // read again after game code ran
    while (i < count && ticking_[i]->wakeOrder_ < end) {
        Animator& a = *ticking_[i];
        if (a.QuietTick(frame)) {  // runs no game code: the list stands
            ++i;
            continue;
        }
        const uint64_t order = a.wakeOrder_, before = changes_;
        a.PlayThrough(frame * a.speed);
        if (changes_ == before)
            ++i;
        else
            i = After(order);  // a handler switched animators on or off: find our place again
        count = ticking_.size();
    }
}

size_t AnimationSystem::After(uint64_t wakeOrder) const {
    const auto at = std::upper_bound(ticking_.begin(), ticking_.end(), wakeOrder,
                                     [](uint64_t o, const Animator* a) { return o < a->wakeOrder_; });
    return static_cast<size_t>(at - ticking_.begin());
}

void AnimationSystem::Join(Animator& animator) {
    if (animator.ticking_) return;
    animator.ticking_ = true;
    ++changes_;
    ticking_.insert(ticking_.begin() + static_cast<std::ptrdiff_t>(After(animator.wakeOrder_)), &animator);
}

void AnimationSystem::Leave(Animator& animator) {
    if (!animator.ticking_) return;
    animator.ticking_ = false;
    ++changes_;
    std::erase(ticking_, &animator);
}

std::shared_ptr<const AnimatorController> AnimationSystem::LoadController(const std::string& path) {
    return LoadKept(path).second;
}

}  // namespace engine
