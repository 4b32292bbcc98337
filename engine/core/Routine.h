#pragma once
#include <coroutine>
#include <exception>
#include <limits>
#include <utility>

namespace engine {

// A routine is a C++20 coroutine run by the frame loop:
//   Routine Blink(Ref<Unit> u) { co_await Wait(0.5f); if (u) ...; }
// Take parameters by value (handles, not references): a routine can outlive the
// caller's stack frame, and it must test its handles after every wait.
class Routine {
public:
    struct promise_type {
        // Seconds still to wait (scaled unless waitUnscaled); minus infinity for "on the
        // next frame", and for good once the body has ended.
        float waitSeconds = 0;
        bool waitUnscaled = false;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Done() const { return !handle_ || handle_.done(); }
    // Advances by one frame: counts down the wait, resumes when it is over.
    // Returns false once the routine has finished. Rethrows what the routine threw.
    // (Here, for the frame loop: on most frames most routines only count down.)
    bool Tick(float scaledDelta, float unscaledDelta) {
        if (!handle_) return false;
        if (Waiting(scaledDelta, unscaledDelta)) return true;
        return Continue();
    }
    // Tick's two halves, for the frame loop, which knows its routines begun and not ended
    // (so with a body): counts the wait down, true while it lasts; then, once it is over,
    // runs the body on (false once it has ended).
    bool Waiting(float scaledDelta, float unscaledDelta) {
        auto& p = handle_.promise();
        p.waitSeconds -= p.waitUnscaled ? unscaledDelta : scaledDelta;
        return p.waitSeconds > 0;
    }
    bool Continue() {
        const Handle h = handle_;  // the Routine object may move while the body runs
        // A finished body waits on nothing (Resume saw to it): it is only told apart here.
        return h && !h.done() && Resume(h);
    }
    // Runs the body up to its first wait (StartRoutine does this at once).
    bool Begin();

private:
    static bool Resume(Handle h);  // the wait is over: runs the body to its next wait or end
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// co_await Wait(s): resume after s seconds of scaled game time (checked once per frame).
struct Wait {
    // Spelt out, so that Wait(s) builds with compilers without parenthesised aggregate
    // initialisation (clang before 16, which the fuzz build uses).
    explicit Wait(float s, bool unscaledTime = false) : seconds(s), unscaled(unscaledTime) {}
    float seconds;
    bool unscaled = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitSeconds = seconds;
        h.promise().waitUnscaled = unscaled;
    }
    void await_resume() const noexcept {}
};
inline Wait WaitUnscaled(float seconds) { return Wait{seconds, true}; }

// co_await NextFrame(): resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitSeconds = -std::numeric_limits<float>::infinity();  // over whatever the frame's time
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
