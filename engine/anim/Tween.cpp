#include "engine/anim/Tween.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/render/Graphic.h"

namespace engine {

struct TweenRecord {
    enum class Status { Running, Finished, Killed };
    Ref<GameObject> owner;
    float duration = 0;
    float elapsed = 0;
    Ease ease = Ease::Linear;
    bool unscaled = false;
    Status status = Status::Running;
    std::function<void(float)> update;
    std::function<void()> onComplete;
    // A float-and-fade lifts its owner and fades this graphic itself, without `update`.
    Graphic* fading = nullptr;
    float fromAlpha = 0;
    Vec2 from, to;
};

namespace {
// Inlined into the tick: a battle has dozens of tweens afloat on every frame.
inline float Eased(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (ease == Ease::Linear) return t;  // the floating numbers': tested first
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}
}  // namespace

float Evaluate(Ease ease, float t) { return Eased(ease, t); }

// ---- handle ----

Tween& Tween::SetEase(Ease ease) {
    if (auto r = record_.lock()) r->ease = ease;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto r = record_.lock()) r->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> done) {
    if (auto r = record_.lock()) r->onComplete = std::move(done);
    return *this;
}

void Tween::Kill() {
    if (auto r = record_.lock(); r && r->status == TweenRecord::Status::Running)
        r->status = TweenRecord::Status::Killed;
}

bool Tween::IsActive() const {
    auto r = record_.lock();
    return r && r->status == TweenRecord::Status::Running && r->owner;
}

// ---- system ----

namespace {
bool Dying(const GameObject& object) {
    for (const GameObject* g = &object; g; g = g->parent())
        if (g->IsDestroying()) return true;
    return false;
}
}  // namespace

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

std::shared_ptr<TweenRecord> TweenSystem::Add(GameObject& owner, float duration) {
    auto record = std::make_shared<TweenRecord>();
    record->owner = &owner;
    record->duration = std::max(0.0f, duration);
    tweens_.push_back(record);
    return record;
}

Tween TweenSystem::Value(GameObject& owner, float duration, std::function<void(float)> update) {
    auto record = Add(owner, duration);
    record->update = std::move(update);
    return Tween(record);
}

Tween TweenSystem::FloatAndFade(GameObject& object, Graphic& graphic, Vec2 localTarget, float duration) {
    auto record = Add(object, duration);
    record->fading = &graphic;
    record->fromAlpha = graphic.color.a;
    record->from = object.transform().localPosition();
    record->to = localTarget;
    return Tween(record);
}

Tween TweenSystem::Move(GameObject& object, Vec2 worldTarget, float duration) {
    Ref<GameObject> target = &object;
    const Vec2 from = object.transform().position();
    return Value(object, duration, [target, from, worldTarget](float t) {
        if (target) target->transform().SetPosition(Lerp(from, worldTarget, t));
    });
}

Tween TweenSystem::MoveLocal(GameObject& object, Vec2 localTarget, float duration) {
    Ref<GameObject> target = &object;
    const Vec2 from = object.transform().localPosition();
    return Value(object, duration, [target, from, localTarget](float t) {
        if (target) target->transform().SetLocalPosition(Lerp(from, localTarget, t));
    });
}

Tween TweenSystem::Scale(GameObject& object, Vec2 localScale, float duration) {
    Ref<GameObject> target = &object;
    const Vec2 from = object.transform().localScale();
    return Value(object, duration, [target, from, localScale](float t) {
        if (target) target->transform().SetLocalScale(Lerp(from, localScale, t));
    });
}

Tween TweenSystem::Fade(GameObject& owner, std::function<float()> get, std::function<void(float)> set, float to,
                        float duration) {
    const float from = get();
    return Value(owner, duration, [set = std::move(set), from, to](float t) { set(Lerp(from, to, t)); });
}

Tween TweenSystem::Colour(GameObject& owner, Color from, Color to, float duration, std::function<void(Color)> set) {
    return Value(owner, duration, [set = std::move(set), from, to](float t) { set(Lerp(from, to, t)); });
}

void TweenSystem::Kill(GameObject& owner) {
    for (auto& r : tweens_)
        if (r->owner == &owner && r->status == TweenRecord::Status::Running) r->status = TweenRecord::Status::Killed;
}

int TweenSystem::CountOf(const GameObject& owner) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& r) {
        return r->status == TweenRecord::Status::Running && r->owner && r->owner.get() == &owner;
    }));
}

int TweenSystem::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& r) {
        return r->status == TweenRecord::Status::Running && r->owner;
    }));
}

void TweenSystem::Tick(float scaledDt, float unscaledDt, const std::vector<Ref<GameObject>>& doomed) {
    using Status = TweenRecord::Status;
    // Tweens made by callbacks during this tick take their first step next frame.
    const size_t count = tweens_.size();
    // The first record that ended (or had ended), and how many have: ended records stay in
    // the list, passed over, until they are a good part of it. A battle's numbers end one
    // or two a frame, and sweeping them out one by one moved the whole list every time.
    // One whose owner dies after its step, or that a callback makes and kills, waits for
    // a later sweep: it takes no more steps and counts as no tween meanwhile.
    size_t firstEnded = count;
    size_t ended = 0;
    const auto end = [&](size_t i) {
        firstEnded = std::min(firstEnded, i);
        ++ended;
    };
    // Read again after game code (an update or a completion), the only thing that dooms more.
    bool anyDoomed = !doomed.empty();
    for (size_t i = 0; i < count; ++i) {
        // The list only grows while it is walked (nothing leaves it before the sweep
        // below), so the record outlives this step without a count of its own.
        TweenRecord* const r = tweens_[i].get();
        if (r->status != Status::Running) {
            end(i);
            continue;
        }
        GameObject* const owner = r->owner.get();
        // Only an object waiting to be destroyed is dying: on most frames there is none, and
        // the walk up the owner's parents is spared.
        if (!owner || (anyDoomed && Dying(*owner))) {
            r->status = Status::Killed;
            end(i);
            continue;
        }
        r->elapsed += r->unscaled ? unscaledDt : scaledDt;
        const float progress = r->duration > 0 ? std::min(1.0f, r->elapsed / r->duration) : 1.0f;
        const bool finished = progress >= 1;
        const float eased = Eased(r->ease, progress);
        if (r->fading) {
            r->fading->color.a = Lerp(r->fromAlpha, 0.0f, eased);
            owner->transform().SetLocalPosition(Lerp(r->from, r->to, eased));
        } else {
            try {
                r->update(eased);
            } catch (...) {
                r->status = Status::Killed;
                throw;
            }
            anyDoomed = !doomed.empty();
            if (r->status != Status::Running) {  // killed by its own update
                end(i);
                continue;
            }
        }
        if (!finished) continue;
        r->status = Status::Finished;
        end(i);
        if (auto done = std::move(r->onComplete)) {
            done();
            anyDoomed = !doomed.empty();
        }
    }
    // Swept once they are a quarter of the list: passing over one costs a test a frame.
    if (ended == 0 || ended * 4 < count) return;
    const auto over = [](const auto& r) { return r->status != Status::Running || !r->owner; };
    tweens_.erase(std::remove_if(tweens_.begin() + static_cast<std::ptrdiff_t>(firstEnded), tweens_.end(), over),
                  tweens_.end());
}

}  // namespace engine
