#include "engine/core/World.h"

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <typeinfo>
#include <unordered_map>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Error.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Files.h"
#include "engine/services/JsonDepth.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Component types whose Update (LateUpdate) is the default that does nothing: learnt
// the first time one of them runs it, a fact of the program that every world shares.
// Kept by the type's own record: every component made asks, and hashing an address is
// cheap where hashing the type's name is not (a type met under two records is learnt twice).
// Both facts of a type sit in one entry, so a component made costs one look-up.
enum DefaultHook : unsigned char { kDefaultUpdate = 1, kDefaultLateUpdate = 2 };
using DefaultHookTypes = std::unordered_map<const std::type_info*, unsigned char>;
DefaultHookTypes& DefaultTypes() {
    static DefaultHookTypes types;
    return types;
}
}  // namespace

World::World(uint64_t seed) : random_(seed) {
    if (current_) throw EngineError("a World already exists; only one runs at a time");
    current_ = this;
    physics_ = std::make_unique<PhysicsSystem>(*this);
    animation_ = std::make_unique<AnimationSystem>(*this);
    tweens_ = std::make_unique<TweenSystem>();
    ui_ = std::make_unique<UISystem>(*this);
    render_ = std::make_unique<RenderSystem>(*this);
}

World::~World() {
    // Tear down the scene with the usual hooks so components can unhook themselves.
    tearingDown_ = true;
    for (auto& root : roots_) Destroy(*root);
    FlushDestroyed();
    routines_.clear();
    render_.reset();
    ui_.reset();
    tweens_.reset();
    animation_.reset();
    physics_.reset();
    current_ = nullptr;
}

int StepDrawnFrame(World& world, const std::function<bool()>& more, const std::function<void()>& beforeStep) {
    int steps = 0;
    while (steps < std::max(1, world.stepsPerDraw) && (!more || more())) {
        if (beforeStep) beforeStep();
        world.Step();
        ++steps;
    }
    return steps;
}

void World::NoCurrent() { throw EngineError("no World is running"); }

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    ref.parent_ = parent;
    ref.activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    return ref;
}

void World::Register(Component& c) {
    c.creationIndex_ = nextCreationIndex_++;
    components_.Add(c);
    c.unstartedSlot_ = unstarted_.size();
    unstarted_.push_back(&c);
    const DefaultHookTypes& defaults = DefaultTypes();
    const auto known = defaults.find(&typeid(c));
    const unsigned char idle = known == defaults.end() ? 0 : known->second;
    if (idle & kDefaultUpdate)
        c.updates_ = false;
    else
        updaters_.Add(c);
    if (idle & kDefaultLateUpdate)
        c.lateUpdates_ = false;
    else
        lateUpdaters_.Add(c);
    Wake(c);
    if (buildDepth_ == 0 && c.owner_->activeInHierarchy()) {
        c.awoken_ = true;
        c.Awake();
        if (c.enabled_ && !c.enableCalled_ && c.owner_->activeInHierarchy()) {
            c.enableCalled_ = true;
            c.OnEnable();
        }
    }
}

void World::Awaken(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    // Copy first: hooks may add components or children. The copies go on top of two
    // stacks kept by the world (each level reads its own part by index, since deeper
    // levels push above it), so waking a tree allocates nothing once they have grown.
    const size_t compsBase = awakenComponents_.size();
    for (auto& c : object.components_) {
        Wake(*c);
        awakenComponents_.emplace_back(c.get());
    }
    for (size_t i = compsBase; i < awakenComponents_.size(); ++i) {
        Component* c = awakenComponents_[i].get();
        if (!c || !object.activeInHierarchy()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && !c->enableCalled_ && object.activeInHierarchy()) {
            c->enableCalled_ = true;
            c->OnEnable();
        }
    }
    awakenComponents_.resize(compsBase);
    const size_t kidsBase = awakenObjects_.size();
    for (auto& ch : object.children_) awakenObjects_.emplace_back(ch.get());
    const size_t kidsEnd = awakenObjects_.size();
    for (size_t i = kidsBase; i < kidsEnd; ++i)
        if (GameObject* k = awakenObjects_[i].get()) Awaken(*k);
    awakenObjects_.resize(kidsBase);
}

void World::Destroy(GameObject& object) {
    if (object.destroying_) return;
    object.destroying_ = true;
    // They stop taking part at once (in a world being torn down, nothing takes part again).
    if (!tearingDown_) object.PlaceAreasAgain();
    pendingObjects_.emplace_back(&object);
}

void World::Destroy(Component& component) { pendingComponents_.emplace_back(&component); }

void World::DontDestroyOnLoad(GameObject& object) { object.root()->dontDestroyOnLoad_ = true; }

GameObject* World::FindObject(const std::string& name) const {
    struct Search {
        static GameObject* In(const OwnedList<GameObject>& list, const std::string& n) {
            for (auto& g : list) {
                if (g->name == n) return g.get();
                if (GameObject* f = In(g->children(), n)) return f;
            }
            return nullptr;
        }
    };
    return Search::In(roots_, name);
}

// ---- routines ----

void World::StartRoutine(Component& owner, Routine routine) {
    if (!owner.gameObject().activeInHierarchy()) return;  // as on an inactive object: never runs
    owner.ranRoutines_ = true;
    routines_.push_back({Ref<Component>(&owner), std::move(routine), time_.frameCount, false});
    // Begin and Tick resume through a copy of the handle, so the vector may grow
    // while the body runs; the index stays valid because nothing is erased meanwhile.
    const size_t index = routines_.size() - 1;
    const bool running = routines_[index].routine.Begin();
    if (!running) routines_[index].stopped = true;
}

void World::StopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.owner.address() == &owner) r.stopped = true;
}

void World::RunRoutines() {
    const auto over = [](const OwnedRoutine& r) { return r.stopped || !r.owner; };
    const size_t count = routines_.size();
    size_t overCount = 0;  // ended, stopped or without an owner: taken out below
    // The frame's times, read again after a body ran (game code may set them). Kept here,
    // the countdowns' stores cannot make the compiler read them again for every routine.
    float scaled = time_.deltaTime, unscaled = time_.unscaledDeltaTime;
    uint64_t frame = time_.frameCount;
    OwnedRoutine* at = routines_.data();  // good until a body runs (it may start routines)
    for (size_t i = 0; i < count; ++i, ++at) {
        OwnedRoutine& r = *at;
        // Not stopped means begun and not ended. The owner is asked only when the body is
        // to run: owners are destroyed at the end of a frame, which takes their routines out.
        if (r.stopped) {
            ++overCount;
            continue;
        }
        if (r.startFrame == frame || r.routine.Waiting(scaled, unscaled)) continue;
        if (!r.owner) {
            ++overCount;
            continue;
        }
        bool running = false;
        try {
            running = r.routine.Continue();
        } catch (...) {
            routines_[i].stopped = true;
            if (const Component* owner = routines_[i].owner.get()) NoteFault(*owner, "a routine");
            throw;
        }
        if (!running) {
            routines_[i].stopped = true;
            ++overCount;
        }
        at = routines_.data() + i;
        scaled = time_.deltaTime;
        unscaled = time_.unscaledDeltaTime;
        frame = time_.frameCount;
    }
    // The routines that are over stay, passed over, until they are a quarter of the list:
    // a battle's end one or two a frame, and taking each out moved every routine behind it.
    // One stopped by another's hook in this pass, or begun in it and over at once, is
    // counted at the next pass: until then it is passed over as now.
    if (overCount > 0 && overCount * 4 >= count) std::erase_if(routines_, over);
}

// ---- frame ----

void World::RunStarts() {
    if (woken_.empty()) return;
    // Only a component woken since the last look can be ready: the others were found
    // waiting then and nothing has changed for them, so they are passed over unread
    // (most wait on inactive objects, frame after frame), and the list before the first
    // woken one stays as it is.
    startMarks_.assign(unstarted_.size(), 0);
    size_t first = unstarted_.size();
    for (const Component* c : woken_) {
        const size_t slot = c->unstartedSlot_;
        if (slot < unstarted_.size() && unstarted_[slot] == c) {
            startMarks_[slot] = 1;
            first = std::min(first, slot);
        }
    }
    woken_.clear();
    if (first == unstarted_.size()) return;
    // The rest is tried in order; what a Start makes joins the list where it has got to.
    unstartedBefore_.assign(unstarted_.begin() + static_cast<std::ptrdiff_t>(first), unstarted_.end());
    unstarted_.resize(first);
    for (size_t i = 0; i < unstartedBefore_.size(); ++i) {
        Component* c = unstartedBefore_[i];
        const size_t was = first + i;
        if (!c) continue;
        if (!startMarks_[was] || !c->awoken_ || !c->isActiveAndEnabled()) {
            if (unstarted_.size() != was) c->unstartedSlot_ = unstarted_.size();
            unstarted_.push_back(c);
            continue;
        }
        c->started_ = true;
        const size_t wokenBefore = woken_.size();
        try {
            c->Start();
        } catch (...) {
            NoteFault(*c, "Start");
            throw;
        }
        // What this Start switched on further down the list is tried in this pass; all of
        // it stays woken for the next pass too, for what the list has passed already.
        for (size_t k = wokenBefore; k < woken_.size(); ++k) {
            const size_t slot = woken_[k]->unstartedSlot_;
            if (slot > was && slot - first < unstartedBefore_.size() && unstartedBefore_[slot - first] == woken_[k])
                startMarks_[slot] = 1;
        }
    }
    unstartedBefore_.clear();
}

template <bool Late>
void World::RunUpdates(SlotList& updaters) {
    constexpr bool Component::*has = Late ? &Component::lateUpdates_ : &Component::updates_;
    std::vector<Component*>& list = updaters.items;
    const size_t count = list.size();  // components made meanwhile wait for the next frame
    bool idle = false;
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (c->started_ && c->isActiveAndEnabled() && c->*has) try {
                if constexpr (Late)
                    c->LateUpdate();
                else
                    c->Update();
            } catch (...) {
                NoteFault(*c, Late ? "LateUpdate" : "Update");
                throw;
            }
        if (!(c->*has)) idle = true;
    }
    if (!idle) return;
    // What was learnt also holds for the components of those types that have not run yet.
    constexpr unsigned char bit = Late ? kDefaultLateUpdate : kDefaultUpdate;
    DefaultHookTypes& defaults = DefaultTypes();
    for (const Component* c : list)
        if (c && !(c->*has)) defaults[&typeid(*c)] |= bit;
    std::erase_if(list, [&](Component* c) {
        if (!c) return false;
        const auto known = defaults.find(&typeid(*c));
        if (known == defaults.end() || !(known->second & bit)) return false;
        c->*has = false;
        return true;
    });
    updaters.Renumber(0);  // (seldom: once for each type learnt)
}

namespace {
// "battle::BattleManager" rather than the compiler's mangled name.
std::string TypeName(const Component& c) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(c).name());
}
}  // namespace

void World::NoteFault(const Component& c, const char* hook) {
    if (!faultPlace_.empty()) return;  // the innermost is noted first; outer hooks only pass it on
    std::string path;
    for (const GameObject* g = &c.gameObject(); g; g = g->parent()) path = g->name + (path.empty() ? "" : "/" + path);
    faultPlace_ = "scene \"" + activeScene_ + "\", object \"" + path + "\", " + TypeName(c) + "." + hook;
}

void World::Step() {
    if (!faultPlace_.empty()) faultPlace_.clear();
    time_.unscaledDeltaTime = Time::kFrame;
    time_.deltaTime = Time::kFrame * time_.timeScale;
    ++time_.frameCount;

    ui_->RoutePointer();
    ui_->RouteKeys();
    physics_->Step(time_.deltaTime);
    RunStarts();
    RunUpdates<false>(updaters_);
    RunRoutines();
    animation_->Tick(time_.deltaTime);
    tweens_->Tick(time_.deltaTime, time_.unscaledDeltaTime, pendingObjects_);
    RunUpdates<true>(lateUpdaters_);
    FlushDestroyed();
    ApplySceneChange();

    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
}

void World::DestroyNow(GameObject& object) {
    std::vector<Component*> all = std::move(destroyScratch_);  // its storage, kept from the last object
    all.clear();
    object.GetComponentsInChildren<Component>(all);
    bool routines = false;
    for (Component* c : all) {
        c->leaving_ = true;
        routines = routines || c->ranRoutines_;
    }
    // Their routines stop first, in one walk of the list for the whole tree (and none for the
    // many trees that never started one).
    if (routines) {
        for (OwnedRoutine& r : routines_)
            if (const Component* owner = r.owner.get(); owner && owner->leaving_) r.stopped = true;
        routinesOrphaned_ = true;
    }
    for (Component* c : all)
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    for (Component* c : all)
        if (c->awoken_) c->OnDestroy();
    Forget(all);
    destroyScratch_ = std::move(all);
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; });
    if (it != list.end()) {
        std::unique_ptr<GameObject> doomed = std::move(*it);
        list.erase(it);
    }
}

bool World::UnlistBySearch(std::vector<Component*>& list, const Component& c) {
    auto it = std::find(list.begin(), list.end(), &c);
    if (it == list.end()) return false;
    *it = nullptr;
    return true;
}

void World::SlotList::Renumber(size_t from) {
    for (size_t i = from; i < items.size(); ++i)
        if (items[i] && items[i]->*slot != i) items[i]->*slot = i;
}

void World::SlotList::Squeeze() {
    if (holes * 4 <= items.size()) return;
    const auto firstHole = std::find(items.begin(), items.end(), nullptr);
    const size_t from = static_cast<size_t>(firstHole - items.begin());
    std::erase(items, nullptr);
    Renumber(from);
    holes = 0;
}

void World::Forget(std::span<Component* const> doomed) {
    for (Component* c : doomed) {
        c->leaving_ = true;
        components_.Remove(*c, true);
        // Only the frame reads the others: a world being torn down runs no frame again.
        if (tearingDown_) continue;
        if (!UnlistAt(unstarted_, c->unstartedSlot_, *c) && !c->started_) UnlistBySearch(unstarted_, *c);
        updaters_.Remove(*c, c->updates_);
        lateUpdaters_.Remove(*c, c->lateUpdates_);
    }
    // What was woken is a short list, most often empty, and holds only the living and
    // these: one pass, if any.
    if (!woken_.empty()) std::erase_if(woken_, [](const Component* c) { return c->leaving_; });
}

void World::FlushDestroyed() {
    if (pendingObjects_.empty() && pendingComponents_.empty()) return;
    // Destruction hooks may destroy more; run until nothing is left.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponents_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c || c->owner_->destroying_) continue;
            c->StopAllRoutines();
            routinesOrphaned_ = routinesOrphaned_ || c->ranRoutines_;
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
            Forget(std::span<Component* const>(&c, 1));
            GameObject& owner = *c->owner_;
            owner.ForgetFoundComponents();
            std::erase_if(owner.components_, [c](auto& p) { return p.get() == c; });
            owner.ForgetFoundComponents();
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(pendingObjects_);
        for (auto& ref : objs)
            if (GameObject* g = ref.get()) DestroyNow(*g);
        // The storage goes back for the next frame's, unless hooks already made new lists.
        comps.clear();
        objs.clear();
        if (pendingComponents_.empty()) pendingComponents_.swap(comps);
        if (pendingObjects_.empty()) pendingObjects_.swap(objs);
    }
    // Each removal costs a constant share of one pass; unstarted_ is squeezed by RunStarts.
    if (!tearingDown_)
        for (SlotList* list : {&components_, &updaters_, &lateUpdaters_}) list->Squeeze();
    // The routines of the components destroyed go with them, now (a routine's frame may hold
    // what its end lets go of).
    if (std::exchange(routinesOrphaned_, false))
        std::erase_if(routines_, [](const OwnedRoutine& r) { return !r.owner; });
}

// ---- scenes ----

void World::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) throw EngineError("LoadScene: unknown scene '" + name + "'");
    pendingScene_ = name;
}

void World::LoadSceneNow(const std::string& name) {
    LoadScene(name);
    ApplySceneChange();
}

void World::ApplySceneChange() {
    if (pendingScene_.empty()) return;
    const std::string name = std::exchange(pendingScene_, {});
    for (auto& root : roots_)
        if (!root->dontDestroyOnLoad_) Destroy(*root);
    FlushDestroyed();
    activeScene_ = name;
    scenes_.at(name)(*this);
}

// ---- templates ----

namespace {

using Json = nlohmann::ordered_json;

Json ParseTemplate(const std::string& file, const std::string& path) {
    auto text = Files::TryReadText(file);
    if (!text) throw EngineError(file + ": template not found (resource path '" + path + "')");
    // Read without its layout; the compact text nests as deep as the text as written, whose
    // places the errors name.
    const std::string compact = CompactJson(*text);
    if (FindTooDeepJson(compact)) CheckJsonDepth(*text, file);
    Json parsed;
    try {
        parsed = Json::parse(compact);
    } catch (const Json::exception&) {
        try {
            parsed = Json::parse(*text);      // for the error's place in the text as written
        } catch (const Json::exception& e) {  // also a number out of range (1e400)
            throw EngineError(file + ": malformed template: " + e.what());
        }
    }
    if (!parsed.is_object()) throw EngineError(file + ": a template must be a JSON object");
    return parsed;
}

template <class KeyPath>
Vec2 ReadVec2(const Json& v, const std::string& file, KeyPath key) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw EngineError(file + ": " + key() + ": expected [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

}  // namespace

// One component of a template: its settings (without "type"), its maker, and where it
// stands in the file.
struct TemplatePart {
    Json settings;
    const ComponentRegistry::Maker* maker = nullptr;
    std::string type;
    std::string where;  // "root.components[1]", for the error of a setting
};

// One object of a template: each key of its object a step, in the file's order.
struct World::TemplateNode {
    enum class Key { Active, Layer, Position, Scale, RotationY, Component, Child };
    struct Step {
        Key key;
        bool flag = false;
        int layer = 0;
        Vec2 vec{};
        float number = 0;
        size_t index = 0;  // into parts or children
    };
    std::string name;
    std::vector<Step> steps;
    std::vector<TemplatePart> parts;
    std::vector<TemplateNode> children;
};

// A template as read from its file, kept for every later copy (by resource path and data
// root: tests point the root elsewhere). Its tree is checked and worked out once into
// nodes, so a copy walks no JSON but its components' settings.
struct World::Template {
    std::string dataRoot;
    std::string file;
    Json root;

    using Node = TemplateNode;
    // Empty until a copy is first made; left empty when the tree is wrong (or names a
    // component type not registered yet), so the next copy tries again.
    std::optional<Node> compiled;

    // By hash: the paths of one kind share long beginnings, which a sorted map compares
    // again and again on every copy made.
    using ByPath = std::unordered_map<std::string, std::vector<std::shared_ptr<Template>>>;
    static ByPath& Cache() {
        static ByPath cache;
        return cache;
    }
    static std::shared_ptr<Template> Load(const std::string& path) {
        auto& loaded = Cache()[path];
        const std::string& dataRoot = Files::DataRoot();
        for (const auto& t : loaded)
            if (t->dataRoot == dataRoot) return t;
        auto made = std::make_shared<Template>();
        made->dataRoot = dataRoot;
        made->file = Files::DataPath(path + ".json");
        made->root = ParseTemplate(made->file, path);
        loaded.push_back(made);
        return made;
    }
    // What every copy's root is called, made once rather than grown on each copy.
    std::string copyName;
    const Node& Compiled() {
        if (!compiled) {
            compiled = Compile(root, "root");
            copyName = compiled->name + "(Clone)";
        }
        return *compiled;
    }

    // Error messages name the file and the key path ("root.children[0].components[1].type");
    // the paths are spelled out only when something is wrong.
    Node Compile(const Json& node, const std::string& where) const {
        using Key = Node::Key;
        if (!node.is_object()) throw EngineError(file + ": " + where + ": expected an object");
        auto name = node.find("name");
        if (name == node.end() || !name->is_string())
            throw EngineError(file + ": " + where + ".name: missing or not a string");
        Node out;
        out.name = name->get<std::string>();
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const auto at = [&] { return where + "." + key; };
            const Json& v = it.value();
            Node::Step step{};
            if (key == "name") continue;
            if (key == "active") {
                if (!v.is_boolean()) throw EngineError(file + ": " + at() + ": expected true or false");
                step = {.key = Key::Active, .flag = v.get<bool>()};
            } else if (key == "layer") {
                if (!v.is_string()) throw EngineError(file + ": " + at() + ": expected a layer name");
                try {
                    step = {.key = Key::Layer, .layer = Layers::FromName(v.get<std::string>())};
                } catch (const EngineError& e) {
                    throw EngineError(file + ": " + at() + ": " + e.what());
                }
            } else if (key == "position") {
                step = {.key = Key::Position, .vec = ReadVec2(v, file, at)};
            } else if (key == "scale") {
                step = {.key = Key::Scale, .vec = ReadVec2(v, file, at)};
            } else if (key == "rotationY") {
                if (!v.is_number()) throw EngineError(file + ": " + at() + ": expected a number");
                step = {.key = Key::RotationY, .number = v.get<float>()};
            } else if (key == "components") {
                if (!v.is_array()) throw EngineError(file + ": " + at() + ": expected an array");
                for (size_t i = 0; i < v.size(); ++i) {
                    const std::string cat = at() + "[" + std::to_string(i) + "]";
                    const Json& entry = v[i];
                    auto type = entry.is_object() ? entry.find("type") : entry.end();
                    if (!entry.is_object() || type == entry.end() || !type->is_string())
                        throw EngineError(file + ": " + cat + ".type: missing component type");
                    const std::string& typeName = type->get_ref<const std::string&>();
                    const ComponentRegistry::Maker* maker = ComponentRegistry::Find(typeName);
                    if (!maker)
                        throw EngineError(file + ": " + cat + ".type: unknown component type '" + typeName + "'");
                    TemplatePart part{entry, maker, typeName, cat};
                    part.settings.erase("type");
                    out.steps.push_back({.key = Key::Component, .index = out.parts.size()});
                    out.parts.push_back(std::move(part));
                }
                continue;
            } else if (key == "children") {
                if (!v.is_array()) throw EngineError(file + ": " + at() + ": expected an array");
                for (size_t i = 0; i < v.size(); ++i) {
                    Node child = Compile(v[i], at() + "[" + std::to_string(i) + "]");
                    out.steps.push_back({.key = Key::Child, .index = out.children.size()});
                    out.children.push_back(std::move(child));
                }
                continue;
            } else {
                throw EngineError(file + ": " + at() + ": unknown key '" + key + "'");
            }
            out.steps.push_back(step);
        }
        return out;
    }
};

void World::ForgetTemplates() { Template::Cache().clear(); }

GameObject& World::Build(const Template& from, const TemplateNode& node, GameObject* parent, const std::string& name) {
    using Key = TemplateNode::Key;
    GameObject& obj = CreateObject(name, parent);
    // The node knows how many parts and children it makes: room for them at once.
    obj.components_.reserve(node.parts.size());
    obj.children_.reserve(node.children.size());
    for (const TemplateNode::Step& step : node.steps) {
        switch (step.key) {
            case Key::Active:
                obj.activeSelf_ = step.flag;
                obj.RefreshActiveInHierarchy();
                break;
            case Key::Layer:
                obj.SetLayer(step.layer);
                break;
            case Key::Position:
                obj.transform().SetLocalPosition(step.vec);
                break;
            case Key::Scale:
                obj.transform().SetLocalScale(step.vec);
                break;
            case Key::RotationY:
                obj.transform().SetLocalRotationY(step.number);
                break;
            case Key::Component: {
                const TemplatePart& part = node.parts[step.index];
                Component& c = obj.AddComponent((*part.maker)());
                try {
                    c.Configure(part.settings);
                } catch (const EngineError& e) {
                    throw EngineError(from.file + ": " + part.where + " (" + part.type + "): " + e.what());
                } catch (const nlohmann::json::exception& e) {
                    throw EngineError(from.file + ": " + part.where + " (" + part.type + "): " + e.what());
                }
                break;
            }
            case Key::Child:
                Build(from, node.children[step.index], &obj, node.children[step.index].name);
                break;
        }
    }
    return obj;
}

GameObject& World::Instantiate(const std::string& path, GameObject* parent) {
    const std::shared_ptr<Template> tmpl = Template::Load(path);
    const TemplateNode& root = tmpl->Compiled();  // a wrong tree is an error before anything is made
    ++buildDepth_;
    GameObject* built = nullptr;
    try {
        built = &Build(*tmpl, root, parent, tmpl->copyName);
    } catch (...) {
        --buildDepth_;
        // Leave nothing half-built behind.
        auto& list = parent ? parent->children_ : roots_;
        if (!list.empty() && list.back()->name == tmpl->copyName) {
            GameObject& partial = *list.back();
            partial.destroying_ = true;
            DestroyNow(partial);
        }
        throw;
    }
    --buildDepth_;
    if (buildDepth_ == 0) Awaken(*built);
    return *built;
}

}  // namespace engine
