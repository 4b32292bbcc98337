#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Graphic;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };
float Evaluate(Ease ease, float t);  // t in 0..1 -> 0..1

struct TweenRecord;

// A handle to one tween, for chaining its options right after it is made:
//   world.tweens().Move(label, {0, 2}, 0.5f).SetEase(Ease::OutQuad).OnComplete([..] {..});
// It goes empty once the tween has finished or was killed.
class Tween {
public:
    Tween() = default;
    Tween& SetEase(Ease ease);
    // Runs on unscaled time, so it goes on while the game is paused (time scale 0).
    Tween& SetUnscaled(bool unscaled = true);
    // Called once when the tween reaches its end (not when it is killed or its object
    // is destroyed). It may start tweens, which run from the next frame, and destroy objects.
    Tween& OnComplete(std::function<void()> done);
    void Kill();  // stops it where it is, without the completion callback
    bool IsActive() const;

private:
    friend class TweenSystem;
    explicit Tween(std::weak_ptr<TweenRecord> record) : record_(std::move(record)) {}
    std::weak_ptr<TweenRecord> record_;
};

// Tweens, run in frame step 8. Each belongs to a GameObject: it stops silently
// when that object (or an ancestor) is being destroyed, and Kill(object) cancels
// all of an object's tweens. The start value is taken when the tween is made; a
// tween made before step 8 takes its first step in the same frame.
class TweenSystem {
public:
    TweenSystem();
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The generic form: `update` gets the eased progress 0..1 every frame, 1 last.
    Tween Value(GameObject& owner, float duration, std::function<void(float)> update);

    Tween Move(GameObject& object, Vec2 worldTarget, float duration);
    Tween MoveLocal(GameObject& object, Vec2 localTarget, float duration);
    Tween Scale(GameObject& object, Vec2 localScale, float duration);
    // From get() now to `to`, through set (a text's or sprite's alpha).
    Tween Fade(GameObject& owner, std::function<float()> get, std::function<void(float)> set, float to, float duration);
    Tween Colour(GameObject& owner, Color from, Color to, float duration, std::function<void(Color)> set);

    // Lifts `object` to `localTarget` (in its parent's frame) while fading `graphic`,
    // which lives on the object or below it, to transparent. A battle has dozens of
    // floating numbers and tips at once: these step without a callable of their own.
    Tween FloatAndFade(GameObject& object, Graphic& graphic, Vec2 localTarget, float duration);

    void Kill(GameObject& owner);
    int CountOf(const GameObject& owner) const;
    int ActiveCount() const;

    // `doomed`: the objects waiting to be destroyed at the end of the frame (it may grow
    // while the tweens run). A tween whose owner or one of its parents is among them stops.
    void Tick(float scaledDt, float unscaledDt, const std::vector<Ref<GameObject>>& doomed);

private:
    std::shared_ptr<TweenRecord> Add(GameObject& owner, float duration);
    std::vector<std::shared_ptr<TweenRecord>> tweens_;  // in the order they were made
};

}  // namespace engine
