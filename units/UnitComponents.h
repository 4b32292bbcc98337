#pragma once

namespace units {

// Registers the framework's component types with engine::ComponentRegistry:
// "AttributeManager", "BaseColider", "AtkFX", "IntoBattleFX",
// "DelayDestroyHurtText", "EffectTips". Safe to call more than once.
void RegisterUnitComponents();

}  // namespace units
