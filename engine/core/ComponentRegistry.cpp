/*
 * Keeps one table from type name to component maker, which fills itself with the engine's own
 * types the first time a function here reaches for it.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>

namespace engine::ComponentRegistry {

namespace {
std::map<std::string, Maker>& Makers() {
    static std::map<std::string, Maker> makers = [] {
        std::map<std::string, Maker> m;
        return m;
    }();
    // Set before the calls below, not after: registering a type comes back through Makers(), and
    // with the flag still false it would start the whole round again without end.
    static bool engineRegistered = false;
    if (!engineRegistered) {
        engineRegistered = true;
        RegisterPhysicsComponents();
        RegisterRenderComponents();
        RegisterAnimComponents();
        RegisterUIComponents();
    }
    return makers;
}
}  // namespace

void Register(const std::string& typeName, Maker maker) { Makers()[typeName] = std::move(maker); }
bool Has(const std::string& typeName) { return Makers().count(typeName) > 0; }
std::unique_ptr<Component> Create(const std::string& typeName) {
    const Maker* maker = Find(typeName);
    return maker ? (*maker)() : nullptr;
}
const Maker* Find(const std::string& typeName) {
    auto& makers = Makers();
    auto it = makers.find(typeName);
    return it == makers.end() ? nullptr : &it->second;
}

}  // namespace engine::ComponentRegistry
