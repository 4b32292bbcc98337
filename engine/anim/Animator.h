#pragma once
// Placeholder until the animator lands.
namespace engine {
class World;
class AnimationSystem {
public:
    explicit AnimationSystem(World& world) : world_(world) {}
    void Tick(float /*dt*/) {}
private:
    World& world_;
};
}  // namespace engine
