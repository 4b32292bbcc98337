/*
 * Turns the JSON text of a clip file into an AnimatorController, or throws an EngineError naming
 * the file and the key at fault. Parameters are read first, then states, then the default state
 * and transitions, because the later parts refer to the earlier ones by name and are stored as
 * indices into their lists. Tracks add to one target list on the controller while their states are
 * being read. Each reading function gets the path of its node in `at` and extends it for its
 * children. Once everything is read, each state gets its own lists of transitions to try.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/core/Error.h"
#include "engine/services/JsonDepth.h"

namespace engine {

// A linear search returning the first match. While parsing, it sees only the states pushed so far,
// which the duplicate test and the name lookups depend on.
int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

using Json = nlohmann::ordered_json;

// The checks shared by all the reading functions. It holds nothing but the source name for
// messages, so one const instance serves the whole parse.
class ClipReader {
public:
    explicit ClipReader(std::string file) : file_(std::move(file)) {}

    // Being noreturn lets callers carry on after a failed check without a return: Required, for
    // one, dereferences its iterator straight after.
    [[noreturn]] void Fail(const std::string& key, const std::string& message) const {
        throw EngineError(file_ + ": " + key + ": " + message);
    }

    // Refuses misspelt keys, which would otherwise pass as absent optional ones. The node must
    // already be known to be an object, since key() throws when iterating an array; every caller
    // tests that first.
    void OnlyKeys(const Json& node, const std::string& at, std::initializer_list<const char*> allowed) const {
        for (auto it = node.begin(); it != node.end(); ++it) {
            const bool known =
                std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
            if (!known) Fail(Join(at, it.key()), "unknown key");
        }
    }

    // An empty `at` stands for the root, so a top-level key reads "states" and not ".states".
    static std::string Join(const std::string& at, const std::string& key) { return at.empty() ? key : at + "." + key; }
    static std::string Index(const std::string& at, size_t i) { return at + "[" + std::to_string(i) + "]"; }

    // Returns a reference into the parsed tree, valid only while the root lives. A key holding
    // null counts as present and fails the type check that follows instead.
    const Json& Required(const Json& node, const std::string& at, const char* key) const {
        auto it = node.find(key);
        if (it == node.end()) Fail(Join(at, key), "missing");
        return *it;
    }

    std::string Name(const Json& v, const std::string& key) const {
        if (!v.is_string() || v.get<std::string>().empty()) Fail(key, "expected a non-empty string");
        return v.get<std::string>();
    }

    // The type is tested before the conversion because get<float>() throws the library's own
    // exception on a string, without the file and key.
    float NonNegative(const Json& v, const std::string& key) const {
        if (!v.is_number() || v.get<float>() < 0) Fail(key, "expected a number >= 0");
        return v.get<float>();
    }

    // The fallback applies only when the key is absent; a present value of the wrong type or sign
    // is an error, not a default.
    float OptionalNonNegative(const Json& node, const std::string& at, const char* key, float fallback) const {
        auto it = node.find(key);
        return it == node.end() ? fallback : NonNegative(*it, Join(at, key));
    }

    bool OptionalBool(const Json& node, const std::string& at, const char* key, bool fallback) const {
        auto it = node.find(key);
        if (it == node.end()) return fallback;
        if (!it->is_boolean()) Fail(Join(at, key), "expected true or false");
        return it->get<bool>();
    }

    // Hands back its argument, so it can wrap Required in a single expression.
    const Json& Array(const Json& v, const std::string& key) const {
        if (!v.is_array()) Fail(key, "expected an array");
        return v;
    }

private:
    std::string file_;
};

// The value counts leave out the time at the front of a key: a colour with 3 to 4 values is
// written as an array of 4 or 5 elements.
struct PropertyShape {
    const char* name;
    TrackProperty property;
    size_t minValues, maxValues;
};
constexpr PropertyShape kProperties[] = {
    {"position", TrackProperty::Position, 2, 2}, {"rotation", TrackProperty::Rotation, 1, 1},
    {"scale", TrackProperty::Scale, 2, 2},       {"color", TrackProperty::Color, 3, 4},
    {"alpha", TrackProperty::Alpha, 1, 1},
};

// Finds the path in the controller's list or appends it, so tracks in different states that name
// the same child share one index. `key` is kept only from the track that added the path.
int TargetIndex(AnimatorController& c, const std::string& path, const std::string& key) {
    for (size_t i = 0; i < c.targets.size(); ++i)
        if (c.targets[i].path == path) return static_cast<int>(i);
    c.targets.push_back({path, key});
    return static_cast<int>(c.targets.size() - 1);
}

// `length` is that of the enclosing state and bounds the key times, so the state must have read it
// before its tracks.
Track ReadTrack(const ClipReader& r, const Json& node, const std::string& at, AnimatorController& c, float length) {
    if (!node.is_object()) r.Fail(at, "expected an object");
    r.OnlyKeys(node, at, {"target", "property", "interpolation", "keys"});
    Track track;
    std::string target;
    if (auto it = node.find("target"); it != node.end()) {
        if (!it->is_string()) r.Fail(ClipReader::Join(at, "target"), "expected a child path");
        target = it->get<std::string>();
    }
    const std::string propKey = ClipReader::Join(at, "property");
    const std::string propName = r.Name(r.Required(node, at, "property"), propKey);
    const PropertyShape* shape = nullptr;
    for (const auto& p : kProperties)
        if (propName == p.name) shape = &p;
    if (!shape) r.Fail(propKey, "unknown property '" + propName + "' (position, rotation, scale, color, alpha)");
    track.property = shape->property;
    if (auto it = node.find("interpolation"); it != node.end()) {
        const std::string mode = it->is_string() ? it->get<std::string>() : "";
        if (mode != "linear" && mode != "step")
            r.Fail(ClipReader::Join(at, "interpolation"), "expected \"linear\" or \"step\"");
        track.step = mode == "step";
    }
    const std::string keysAt = ClipReader::Join(at, "keys");
    const Json& keys = r.Array(r.Required(node, at, "keys"), keysAt);
    if (keys.empty()) r.Fail(keysAt, "needs at least one key");
    for (size_t k = 0; k < keys.size(); ++k) {
        const std::string keyAt = ClipReader::Index(keysAt, k);
        const Json& key = keys[k];
        // The number of elements after the time. The min keeps an empty array at 0 instead of
        // wrapping around: [0.5, 3, 4] gives 3 - 1 = 2, [] gives 0 - 0 = 0.
        const size_t values = key.is_array() ? key.size() - std::min<size_t>(key.size(), 1) : 0;
        bool numbers = key.is_array() && values >= shape->minValues && values <= shape->maxValues;
        // Covers the time as well as the values, so the conversions below cannot meet a wrong
        // type.
        if (numbers)
            for (const auto& e : key) numbers = numbers && e.is_number();
        if (!numbers)
            r.Fail(keyAt, std::string("expected [time, ") +
                              (shape->maxValues == 1   ? "value"
                               : shape->maxValues == 2 ? "x, y"
                                                       : "r, g, b(, a)") +
                              "] for " + shape->name);
        Keyframe frame;
        frame.time = key[0].get<float>();
        // No shape allows more than 4 values, which is the size of frame.value, so the index stays
        // in bounds.
        for (size_t v = 0; v < values; ++v) frame.value[v] = key[v + 1].get<float>();
        // Without this a colour given as r, g, b would keep the default alpha of 0 and be
        // transparent.
        if (track.property == TrackProperty::Color && values == 3) frame.value[3] = 1;
        // Both ends are allowed. In a state of length 0 only a key at time 0 passes.
        if (frame.time < 0 || frame.time > length) r.Fail(keyAt, "time outside the state's length");
        // Strictly increasing: times 0, 0.5, 0.5 fail at the third key. Two neighbouring keys
        // therefore always have a time span above zero between them.
        if (!track.keys.empty() && frame.time <= track.keys.back().time) r.Fail(keyAt, "key times must increase");
        track.keys.push_back(frame);
    }
    track.target = TargetIndex(c, target, at);
    return track;
}

// Leaves the two transition lists empty; ParseAnimatorController fills them once all transitions
// are known.
AnimationState ReadState(const ClipReader& r, const Json& node, const std::string& at, AnimatorController& c) {
    if (!node.is_object()) r.Fail(at, "expected an object");
    r.OnlyKeys(node, at, {"name", "length", "loop", "speed", "tracks", "events"});
    AnimationState state;
    state.name = r.Name(r.Required(node, at, "name"), ClipReader::Join(at, "name"));
    state.length = r.NonNegative(r.Required(node, at, "length"), ClipReader::Join(at, "length"));
    state.loop = r.OptionalBool(node, at, "loop", false);
    // A length of 0 is accepted for a state that plays once, but a loop needs a pass that takes
    // time.
    if (state.loop && state.length <= 0)
        r.Fail(ClipReader::Join(at, "length"), "a looping state needs a length above 0");
    state.speed = r.OptionalNonNegative(node, at, "speed", 1);
    if (auto it = node.find("tracks"); it != node.end()) {
        const std::string tracksAt = ClipReader::Join(at, "tracks");
        const Json& tracks = r.Array(*it, tracksAt);
        for (size_t i = 0; i < tracks.size(); ++i) {
            const std::string trackAt = ClipReader::Index(tracksAt, i);
            Track track = ReadTrack(r, tracks[i], trackAt, c, state.length);
            // Comparing indices is enough, as TargetIndex gives equal paths the same one. Position
            // and rotation on one child pass; two position tracks on it do not.
            for (const Track& other : state.tracks)
                if (other.target == track.target && other.property == track.property)
                    r.Fail(trackAt, "a second track of the same property and target");
            state.tracks.push_back(std::move(track));
        }
    }
    if (auto it = node.find("events"); it != node.end()) {
        const std::string eventsAt = ClipReader::Join(at, "events");
        const Json& events = r.Array(*it, eventsAt);
        for (size_t i = 0; i < events.size(); ++i) {
            const std::string eventAt = ClipReader::Index(eventsAt, i);
            const Json& e = events[i];
            if (!e.is_object()) r.Fail(eventAt, "expected an object");
            r.OnlyKeys(e, eventAt, {"name", "time"});
            AnimationEvent event;
            event.name = r.Name(r.Required(e, eventAt, "name"), ClipReader::Join(eventAt, "name"));
            event.time = r.NonNegative(r.Required(e, eventAt, "time"), ClipReader::Join(eventAt, "time"));
            if (event.time > state.length) r.Fail(ClipReader::Join(eventAt, "time"), "after the end of the state");
            state.events.push_back(std::move(event));
        }
        // Events, unlike track keys, may be written in any order: times 0.4, 0.1, 0.4 become 0.1,
        // 0.4, 0.4, with the two at 0.4 in file order.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return state;
}

// Needs the controller's parameters complete. With an integer parameter "count" at index 2,
// ["count", ">", 3] becomes parameter 2, Greater, 3.
TransitionCondition ReadCondition(const ClipReader& r, const Json& node, const std::string& at,
                                  const AnimatorController& c) {
    // The order matters: the elements may be indexed only once the node is known to be an array of
    // three.
    if (!node.is_array() || node.size() != 3 || !node[0].is_string() || !node[1].is_string())
        r.Fail(at, "expected [parameter, operator, value]");
    TransitionCondition cond;
    const std::string param = node[0].get<std::string>();
    cond.parameter = c.FindParameter(param);
    if (cond.parameter < 0) r.Fail(at, "unknown parameter '" + param + "'");
    const AnimatorParameter& p = c.parameters[static_cast<size_t>(cond.parameter)];
    const std::string op = node[1].get<std::string>();
    // Ordering operators are for integers only, so ">" on a bool drops to the last branch along
    // with operators that do not exist.
    if (op == "==")
        cond.op = CompareOp::Equal;
    else if (op == "!=")
        cond.op = CompareOp::NotEqual;
    else if (op == ">" && !p.isBool)
        cond.op = CompareOp::Greater;
    else if (op == "<" && !p.isBool)
        cond.op = CompareOp::Less;
    else
        r.Fail(at, "operator '" + op + "' does not apply to " + (p.isBool ? "bool" : "integer") + " parameter '" +
                       param + "'");
    const Json& value = node[2];
    // No conversion between the kinds: a bool parameter refuses 1, and an integer one refuses true
    // and 2.0. Bools are stored as 0 or 1, like their default values.
    if (p.isBool) {
        if (!value.is_boolean()) r.Fail(at, "bool parameter '" + param + "' compares with true or false");
        cond.value = value.get<bool>() ? 1 : 0;
    } else {
        if (!value.is_number_integer()) r.Fail(at, "integer parameter '" + param + "' compares with an integer");
        cond.value = value.get<int>();
    }
    return cond;
}

int StateByName(const ClipReader& r, const AnimatorController& c, const Json& v, const std::string& key) {
    const std::string name = r.Name(v, key);
    const int index = c.FindState(name);
    if (index < 0) r.Fail(key, "unknown state '" + name + "'");
    return index;
}

// Looks up states and parameters by name, so both lists must be complete before the first
// transition is read.
AnimatorTransition ReadTransition(const ClipReader& r, const Json& node, const std::string& at,
                                  const AnimatorController& c) {
    if (!node.is_object()) r.Fail(at, "expected an object");
    r.OnlyKeys(node, at, {"from", "to", "exitTime", "conditions"});
    AnimatorTransition t;
    const std::string fromKey = ClipReader::Join(at, "from");
    const Json& from = r.Required(node, at, "from");
    // "any" is tested before the state names, so a state called "any" could be entered through
    // `to` but not singled out in `from`.
    t.from = from.is_string() && from.get<std::string>() == "any" ? AnimatorTransition::kAny
                                                                  : StateByName(r, c, from, fromKey);
    t.to = StateByName(r, c, r.Required(node, at, "to"), ClipReader::Join(at, "to"));
    if (auto it = node.find("exitTime"); it != node.end()) {
        if (t.from == AnimatorTransition::kAny)
            r.Fail(ClipReader::Join(at, "exitTime"), "a transition from \"any\" cannot wait for an exit time");
        t.exitTime = r.NonNegative(*it, ClipReader::Join(at, "exitTime"));
    }
    if (auto it = node.find("conditions"); it != node.end()) {
        const std::string condAt = ClipReader::Join(at, "conditions");
        const Json& conds = r.Array(*it, condAt);
        for (size_t i = 0; i < conds.size(); ++i)
            t.conditions.push_back(ReadCondition(r, conds[i], ClipReader::Index(condAt, i), c));
    }
    // The optional tells an absent exit time from one of 0, so an exitTime of 0 is enough by
    // itself. An empty conditions array counts as none.
    if (!t.exitTime && t.conditions.empty()) r.Fail(at, "needs conditions or an exitTime");
    return t;
}

}  // namespace

std::shared_ptr<const AnimatorController> ParseAnimatorController(const std::string& text, const std::string& file) {
    const ClipReader r(file);
    CheckJsonDepth(text, file);
    Json root;
    // Turns the library's parse errors into EngineError, so callers have one type to catch.
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {  // also a number out of range (1e400)
        throw EngineError(file + ": malformed clip file: " + e.what());
    }
    if (!root.is_object()) r.Fail("root", "a clip file is a JSON object");
    r.OnlyKeys(root, "", {"defaultState", "parameters", "states", "transitions"});

    auto c = std::make_shared<AnimatorController>();
    c->file = file;
    if (auto it = root.find("parameters"); it != root.end()) {
        if (!it->is_object()) r.Fail("parameters", "expected an object of name: default value");
        // ordered_json keeps the file's order, so parameter indices follow it. An object holds
        // each name once, hence no duplicate test like the one for states.
        for (auto p = it->begin(); p != it->end(); ++p) {
            AnimatorParameter param{p.key()};
            if (p->is_boolean()) {
                param.isBool = true;
                param.defaultValue = p->get<bool>() ? 1 : 0;
            } else if (p->is_number_integer()) {
                param.defaultValue = p->get<int>();
            } else {
                r.Fail("parameters." + p.key(), "expected true, false or an integer");
            }
            c->parameters.push_back(std::move(param));
        }
    }

    const Json& states = r.Array(r.Required(root, "", "states"), "states");
    // defaultState starts as 0, so a first state must exist even when the file names no default.
    if (states.empty()) r.Fail("states", "needs at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string at = ClipReader::Index("states", i);
        AnimationState state = ReadState(r, states[i], at, *c);
        // Tested before the push, or the state would find itself. Unique names are what make the
        // lookups by name below unambiguous.
        if (c->FindState(state.name) >= 0) r.Fail(at + ".name", "a second state named '" + state.name + "'");
        c->states.push_back(std::move(state));
    }

    if (auto it = root.find("defaultState"); it != root.end())
        c->defaultState = StateByName(r, *c, *it, "defaultState");

    // Read after all the states, so a transition may lead to one that stands later in the file.
    if (auto it = root.find("transitions"); it != root.end()) {
        const Json& list = r.Array(*it, "transitions");
        for (size_t i = 0; i < list.size(); ++i)
            c->transitions.push_back(ReadTransition(r, list[i], ClipReader::Index("transitions", i), *c));
    }
    // Sorts the transitions by the state they can leave. With states A and B and the transitions
    // 0: A to B, 1: any to B, 2: B to A, state A gets {1, 0} and B gets {2}.
    for (int s = 0; s < static_cast<int>(c->states.size()); ++s) {
        AnimationState& state = c->states[static_cast<size_t>(s)];
        // Two passes over the list put the "any" transitions ahead of the state's own, each group
        // in file order.
        for (const bool fromAny : {true, false}) {
            for (int i = 0; i < static_cast<int>(c->transitions.size()); ++i) {
                const AnimatorTransition& t = c->transitions[static_cast<size_t>(i)];
                if (t.exitTime) continue;
                // An "any" transition is left out for the state it leads to, so it cannot restart
                // that state over and over. One written from a state to itself is kept.
                if (fromAny ? t.from == AnimatorTransition::kAny && t.to != s : t.from == s)
                    state.conditionTransitions.push_back(i);
            }
        }
        // No "any" case is needed here, since ReadTransition refuses an exit time on those.
        for (int i = 0; i < static_cast<int>(c->transitions.size()); ++i) {
            const AnimatorTransition& t = c->transitions[static_cast<size_t>(i)];
            if (t.from == s && t.exitTime) state.exitTimeTransitions.push_back(i);
        }
    }
    return c;
}

}  // namespace engine
