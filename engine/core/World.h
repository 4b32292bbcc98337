#pragma once
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/Random.h"

namespace engine {

class PhysicsSystem;
class RenderSystem;
class AnimationSystem;
class TweenSystem;
class UISystem;

using SceneBuilder = std::function<void(World&)>;

// The world owns every object, runs the fixed frame and changes scenes.
//
// One frame (Step), in this order:
//   1. pointer input routed to the widgets, then   (UISystem::RoutePointer)
//      key presses to the key handlers             (UISystem::RouteKeys)
//   2. physics step: bodies move by their velocity (PhysicsSystem::Step)
//   3. trigger reports: enter / stay / exit        (PhysicsSystem::Step, after the step;
//      at time scale 0 the physics clock stands: nothing moves, nothing is reported)
//   4. Start of components that have not started
//   5. Update of every active component, in creation order
//   6. routines whose wait is over
//   7. animators; their events fire here          (AnimationSystem::Tick)
//   8. tweens                                      (TweenSystem::Tick)
//   9. LateUpdate of every active component, in creation order
//  10. destruction of what was destroyed this frame
//  11. a pending scene change
// Drawing (12) is the backend's, after Step.
class World {
public:
    explicit World(uint64_t seed = 0);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world being run; there is one at a time (tests make their own). Asked for
    // all the time (the frame's time, the random source), so answered here.
    static World& Current() {
        if (!current_) NoCurrent();
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }

    // Objects.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Deferred: the object (or component) is removed at the end of this frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // The world is going away: the destruction hooks still run, but no frame runs again.
    bool tearingDown() const { return tearingDown_; }
    void DontDestroyOnLoad(GameObject& object);
    const OwnedList<GameObject>& roots() const { return roots_; }
    // First object with this name, searching roots and their children depth first.
    GameObject* FindObject(const std::string& name) const;

    // Templates under the asset root, by resource path without ".json"
    // ("Prefab/Character/Troop/001000001/001000001"). The copy's name gets "(Clone)".
    GameObject& Instantiate(const std::string& path, GameObject* parent = nullptr);
    // Each template file is read once per process and kept; this forgets them all, so the
    // next Instantiate reads the file again (for a file that changes under the same path:
    // the template fuzzer). Objects already built are not affected.
    static void ForgetTemplates();

    // Scenes by name. LoadScene takes effect at the end of the frame; an unknown
    // name is an error at once.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return scenes_.count(name) > 0; }
    void LoadScene(const std::string& name);
    void LoadSceneNow(const std::string& name);  // for start-up and tests
    const std::string& activeScene() const { return activeScene_; }

    // The frame.
    void Step();
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // Fast-forward: how many fixed frames one drawn frame runs (1 normally). Frames
    // never get longer; a faster game runs more of them between two pictures. Game
    // code sets it; StepDrawnFrame reads it before every step.
    int stepsPerDraw = 1;

    Random& random() { return random_; }
    PhysicsSystem& physics() { return *physics_; }
    AnimationSystem& animation() { return *animation_; }
    TweenSystem& tweens() { return *tweens_; }
    UISystem& ui() { return *ui_; }
    RenderSystem& render() { return *render_; }

    // Visits every component of type T whose object is active and which is enabled,
    // in creation order.
    template <class T, class F>
    void ForEachActive(F&& visit) {
        for (Component* c : components_.items)
            if (c && c->isActiveAndEnabled())
                if (auto* t = CastTo<T>(c)) visit(*t);
    }

    // Routines (Component::StartRoutine is the way in).
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);

    // Where the last frame stopped when something it ran threw: the scene, the object
    // (its path from the root), the component's type and the hook ("Update", "Start",
    // "a routine", "a pointer handler", ...). Empty once a frame has run to its end.
    const std::string& faultPlace() const { return faultPlace_; }
    // Notes that c's hook is what threw; kept by the first call until the next frame.
    void NoteFault(const Component& c, const char* hook);

    // Application services.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    struct ScreenSize {
        int width = 1920, height = 1080;
    };
    ScreenSize screen;

private:
    friend class GameObject;
    friend class Component;
    static inline World* current_ = nullptr;
    [[noreturn]] static void NoCurrent();
    void Register(Component& c);
    void Awaken(GameObject& object);  // Awake / OnEnable of a new active tree
    // The component may have become ready to start (made, woken, switched on).
    void Wake(Component& c) {
        if (!c.started_) woken_.push_back(&c);
    }
    void RunStarts();
    struct SlotList;
    // Update (Late false) or LateUpdate of each component listed, the hook named at compile
    // time: the frame's most visited loop calls it directly.
    template <bool Late>
    void RunUpdates(SlotList& list);
    void Forget(std::span<Component* const> doomed);  // nulls them in the frame's lists
    void RunRoutines();
    void FlushDestroyed();
    void ApplySceneChange();
    void DestroyNow(GameObject& object);
    struct Template;      // a template file as read, with what its copies share
    struct TemplateNode;  // one object of a template, worked out for copying
    // The object is named `name`: its node's own, or for a copy's root the name with "(Clone)".
    GameObject& Build(const Template& from, const TemplateNode& node, GameObject* parent, const std::string& name);

    struct OwnedRoutine {
        Ref<Component> owner;
        Routine routine;
        uint64_t startFrame = 0;  // a routine's waits count from the frame after it began
        bool stopped = false;
    };

    Time time_;
    Random random_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<UISystem> ui_;
    std::unique_ptr<RenderSystem> render_;

    OwnedList<GameObject> roots_;
    // Nulls c's entry in the list when it stands at slot; UnlistBySearch looks for it.
    static bool UnlistAt(std::vector<Component*>& list, size_t slot, const Component& c) {
        if (slot >= list.size() || list[slot] != &c) return false;
        list[slot] = nullptr;
        return true;
    }
    static bool UnlistBySearch(std::vector<Component*>& list, const Component& c);
    // Components in creation order, each knowing its place (slot), so that one leaves in
    // constant time; the nulls it leaves are squeezed out once they are a quarter of the list.
    struct SlotList {
        explicit SlotList(size_t Component::*s) : slot(s) {}
        std::vector<Component*> items;
        size_t holes = 0;
        size_t Component::*slot;
        void Add(Component& c) {
            c.*slot = items.size();
            items.push_back(&c);
        }
        // Nulls c's entry, found at once at its slot; searched for only if c should be listed
        // (listed) and is not there. (A flag may be down while c is still listed, when a hook
        // threw before RunUpdates took out what it had learnt: the slot still finds it.)
        void Remove(const Component& c, bool listed) {
            if (UnlistAt(items, c.*slot, c) || (listed && UnlistBySearch(items, c))) ++holes;
        }
        void Renumber(size_t from);  // after items moved from this place on
        void Squeeze();
    };
    SlotList components_{&Component::allSlot_};  // all of them
    std::vector<Component*> unstarted_;          // not started yet, in the order they are tried
    // The components whose Update / LateUpdate may do something: one found to have only
    // the default leaves (updates_ false), and its type is not listed again.
    SlotList updaters_{&Component::updaterSlot_};
    SlotList lateUpdaters_{&Component::lateUpdaterSlot_};
    std::vector<OwnedRoutine> routines_;
    std::vector<Ref<GameObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    bool routinesOrphaned_ = false;  // a component destroyed had started routines: the flush drops them
    bool tearingDown_ = false;       // the world is going away: no frame runs again
    uint64_t nextCreationIndex_ = 1;
    int buildDepth_ = 0;  // > 0 while a template is being built: Awake waits for the whole tree
    // What may have become ready to start (a new component, an object woken, a component
    // enabled) since RunStarts last looked: the rest of unstarted_ was found waiting then,
    // and nothing has changed for it. Forget takes the destroyed out.
    std::vector<Component*> woken_;
    // Working lists, members only so that their storage is kept from one use to the next.
    std::vector<char> startMarks_;                  // RunStarts: which places of the list to try (a byte each)
    std::vector<Component*> unstartedBefore_;       // RunStarts: the part of the list being tried
    std::vector<Component*> destroyScratch_;        // DestroyNow: the doomed
    std::vector<Ref<Component>> awakenComponents_;  // Awaken: its copies, level on level
    std::vector<Ref<GameObject>> awakenObjects_;

    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    bool quitRequested_ = false;
    std::string faultPlace_;
};

// One drawn frame's steps: world.stepsPerDraw fixed frames, read again before each
// step so that a game dropping back to 1 mid-way stops there; fewer when `more`
// (may be empty) says stop. `beforeStep` (may be empty) runs before each step: a
// replay pushes the recorded input of the frame about to run. Returns the steps run.
int StepDrawnFrame(World& world, const std::function<bool()>& more = {}, const std::function<void()>& beforeStep = {});

// Shorthands for game code: the current world's time and random source.
inline float DeltaTime() { return World::Current().time().deltaTime; }
inline Random& Rand() { return World::Current().random(); }

}  // namespace engine
