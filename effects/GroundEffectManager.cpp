/*
 * Turns the run's ground effect identifier into one listener on the event bus. The scene hook
 * creates the component and hands it the player's container; Start then reads the run once, so a
 * later change of groundEffectID does not reach this battle. The listeners only forward to the
 * shared routines, with the component's own assets and shield prototype.
 */
#include "effects/GroundEffectManager.h"

#include "battle/BattleScene.h"
#include "engine/core/World.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"
#include "units/Buffs.h"
#include "units/CharacterStateManager.h"

namespace effects {

using units::CharacterStateManager;

// make_shared needs the complete BlueEffectBuff, which the header only forward declares.
GroundEffectManager::GroundEffectManager() : blueShield_(std::make_shared<units::BlueEffectBuff>()) {}

GroundEffectManager::~GroundEffectManager() = default;

void GroundEffectManager::Start() {
    const run::PlayerData* run = run::PlayerData::instance.get();
    const std::string id = run ? run->groundEffectID : "";
    using events::EventCenter;
    using events::EventType;
    if (id == kBlackGroundEffect) {
        EventCenter::AddListener<CharacterStateManager*, CharacterStateManager*>(
            EventType::TroopAtk, this, "BlackGroundEffect",
            [this](CharacterStateManager* atker, CharacterStateManager* atked) {
                BlackGroundEffect(*this, assets, atker, atked);
            });
    } else if (id == kBlueGroundEffect) {
        // The listener captures the component, so assets and prototype are read when a unit
        // enters, not copied now.
        EventCenter::AddListener<CharacterStateManager*>(
            EventType::TroopIntoBattle, this, "BlueGroundEffect",
            [this](CharacterStateManager* unit) { BlueGroundEffect(assets, *blueShield_, unit); });
    } else if (id == kRedGroundEffect) {
        EventCenter::AddListener<CharacterStateManager*, CharacterStateManager*>(
            EventType::TroopSacrificed, this, "RedGroundEffect",
            [this](CharacterStateManager* offer, CharacterStateManager* offed) {
                RedGroundEffect(*this, assets, offer, offed);
            });
    } else {
        // Leaves active_ empty, so activeEffect() reports no effect for an identifier without a
        // handler.
        return;
    }
    active_ = id;
}

void AddGroundEffectsToBattle() {
    // Keeps the hook to one registration, however often this is called.
    static bool added = false;
    if (added) return;
    added = true;
    battle::AddBattleSceneHook([](engine::World& world, battle::BattleSceneParts& parts) {
        auto& manager = world.CreateObject("GroundEffectManager").AddComponent<GroundEffectManager>();
        manager.assets.playerTroops = parts.playerTroops;
    });
}

}  // namespace effects
