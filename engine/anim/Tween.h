#pragma once
// Placeholder until tweens land.
namespace engine {
class World;
class TweenSystem {
public:
    explicit TweenSystem(World& world) : world_(world) {}
    void Tick(float /*scaledDt*/, float /*unscaledDt*/) {}
private:
    World& world_;
};
}  // namespace engine
