#pragma once
// Placeholder until the widgets land: pointer routing.
namespace engine {
class World;
class UISystem {
public:
    explicit UISystem(World& world) : world_(world) {}
    void RoutePointer() {}
private:
    World& world_;
};
}  // namespace engine
