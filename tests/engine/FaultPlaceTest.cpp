// A fault in a frame is reported with where it happened: the scene, the object's path
// and the component's type and hook, whichever step of the frame ran it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

// Picks the one place where a Faulty component throws; Pointer has no test in the component's
// hooks, since the press itself brings that fault on.
enum class Hook { Start, Update, LateUpdate, Routine, Pointer };

// Waits a frame before throwing: a routine runs to its first wait inside StartRoutine, so without
// the wait the fault would come out of Start and be placed there.
Routine ThrowNextFrame() {
    co_await NextFrame();
    throw std::runtime_error("routine fault");
}

struct Faulty : Component, IPointerDownHandler {
    Hook hook;
    explicit Faulty(Hook h) : hook(h) {}
    void Start() override {
        if (hook == Hook::Start) throw std::runtime_error("start fault");
        if (hook == Hook::Routine) StartRoutine(ThrowNextFrame());
    }
    void Update() override {
        if (hook == Hook::Update) throw std::runtime_error("update fault");
    }
    void LateUpdate() override {
        if (hook == Hook::LateUpdate) throw std::runtime_error("late fault");
    }
    // Throws whatever the hook is, so a press must be sent in the Pointer case alone.
    void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("pointer fault"); }
};

}  // namespace

TEST(FaultPlace, NamesTheSceneTheObjectPathAndTheHookThatThrew) {
    struct Case {
        Hook hook;
        // Must occur in the reported place; also labels the case when it fails.
        const char* said;
    };
    const Case cases[] = {
        {Hook::Start, "Faulty.Start"},
        {Hook::Update, "Faulty.Update"},
        {Hook::LateUpdate, "Faulty.LateUpdate"},
        {Hook::Routine, "Faulty.a routine"},
        {Hook::Pointer, "Faulty.a pointer handler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        World world(1);
        world.RegisterScene("Arena", [&c](World& w) {
            GameObject& canvas = w.CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            // The inner call makes Panel under Canvas first, then Target under Panel, which gives
            // the path Canvas/Panel/Target.
            GameObject& target = w.CreateObject("Target", &w.CreateObject("Panel", &canvas));
            auto& face = target.AddComponent<UIImage>();
            face.size = {200, 200};
            target.AddComponent<Faulty>(c.hook);
        });
        world.LoadSceneNow("Arena");
        // Sent outside the try below, so the handler must run within Step for its fault to be
        // caught.
        if (c.hook == Hook::Pointer) world.ui().pointer().Down({960, 540});
        std::string message;
        // Stops at the first fault, because a later frame that ran to its end would clear the
        // place. Start throws in the first frame; the spare frames leave room for the routine,
        // which has to wait first.
        for (int frame = 0; frame < 3 && message.empty(); ++frame) try {
                world.Step();
            } catch (const std::runtime_error& e) {
                message = e.what();
            }
        ASSERT_FALSE(message.empty()) << "the fault never came";
        const std::string& place = world.faultPlace();
        EXPECT_NE(place.find("scene \"Arena\""), std::string::npos) << place;
        EXPECT_NE(place.find("object \"Canvas/Panel/Target\""), std::string::npos) << place;
        EXPECT_NE(place.find(c.said), std::string::npos) << place;
    }
}

TEST(FaultPlace, IsClearedByTheNextFrameThatRunsToItsEnd) {
    World world(1);
    // A fault in Start suits this test because it comes once, leaving the second frame free to
    // finish.
    world.RegisterScene("Arena", [](World& w) { w.CreateObject("Broken").AddComponent<Faulty>(Hook::Start); });
    world.LoadSceneNow("Arena");
    EXPECT_THROW(world.Step(), std::runtime_error);
    EXPECT_FALSE(world.faultPlace().empty());
    world.Step();  // started once: it does not throw again
    EXPECT_EQ(world.faultPlace(), "");
}
