#pragma once
// The level's ground effect in the battle scene: when the scene starts, the run's
// groundEffectID ("004000000", "004001000" or "004002000") switches on its handler
// on the bus; an empty or other identifier switches on nothing.
#include <memory>
#include <string>

#include "effects/GroundEffectRoutines.h"
#include "engine/core/Component.h"

namespace units {
class BlueEffectBuff;
}

namespace effects {

class GroundEffectManager : public engine::Component {
public:
    GroundEffectManager();
    ~GroundEffectManager() override;

    // The scene's templates and container (lightningAtkFX, blueShieldFX,
    // crazyBeliever, playerTroops).
    GroundEffectAssets assets;
    std::string sacrificeFX;                      // not used
    engine::Ref<engine::GameObject> CBContainer;  // not used

    // Which ground effect was switched on ("" for none).
    const std::string& activeEffect() const { return active_; }

    void Start() override;

private:
    std::shared_ptr<units::BlueEffectBuff> blueShield_;  // the prototype of the blue effect's shields
    std::string active_;
};

// Adds a GroundEffectManager to every battle scene that is built from now on.
void AddGroundEffectsToBattle();

}  // namespace effects
