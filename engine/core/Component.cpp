#include "engine/core/Component.h"

#include <nlohmann/json.hpp>

#include "engine/core/Error.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_) return;
    owner_->PlaceAreasAgain();  // an area, or the body of the areas below, may have been switched
    if (!owner_->activeInHierarchy() || !awoken_) return;
    if (enabled) world().Wake(*this);
    if (enabled && !enableCalled_) {
        enableCalled_ = true;
        OnEnable();
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Component::Configure(const nlohmann::ordered_json& settings) {
    for (auto it = settings.begin(); it != settings.end(); ++it)
        throw EngineError("unknown setting '" + it.key() + "'");
}

void Component::StartRoutine(Routine routine) { world().StartRoutine(*this, std::move(routine)); }

void Component::StopAllRoutines() {
    // Most components never start one: the walk over every routine is for those that did.
    if (owner_ && ranRoutines_) world().StopRoutines(*this);
}

}  // namespace engine
