/*
 * Looks units up by their root object's name and brings new ones into a running battle. RaiseUnit
 * instantiates a template, fills its attribute manager from the troop record, sets its side, then
 * hands back the unit on the root's first child. The dead state keeps a flag in each instance so
 * that its standard entry work runs once.
 */
#include "roster/summons/FactionPieces.h"

#include "data/GameData.h"
#include "engine/core/World.h"
#include "engine/render/Renderers.h"
#include "units/AttributeManager.h"
#include "units/UnitEvents.h"
#include "units/UnitWorld.h"

namespace roster {

using units::CharacterStateManager;

std::string TroopIdOf(const CharacterStateManager& unit) {
    const std::string& root = unit.unitRoot().name;
    if (root == "PlayerPortalTower") return "001000100";
    if (root == "EnemyPortalTower") return "001100000";
    return unit.GetID();
}

bool IsTower(const CharacterStateManager* unit) {
    if (!unit) return false;
    const std::string& root = unit->unitRoot().name;
    return root == "EnemyPortalTower" || root == "PlayerPortalTower";
}

bool SacrificeAlly(CharacterStateManager& unit) {
    return units::SelectOneForSacrifice(unit.attributeManager->flag, &unit);
}

CharacterStateManager* RaiseUnit(engine::World& world, const std::string& templatePath, engine::GameObject* parent,
                                 const std::string& flag) {
    engine::GameObject& root = world.Instantiate(templatePath, parent);
    auto* am = root.GetComponent<units::AttributeManager>();
    if (am) {
        // Nine characters are the identifier's length, so a root named "001002011(Clone)" still
        // finds "001002011".
        const auto* record = data::GameData::troopIDToInfo.find(root.name.substr(0, 9));
        if (record && *record) {
            am->thisTroopInfo = *record;
            am->InitAttribute();
        }
        am->flag = flag;
    }
    engine::GameObject* body = root.childCount() > 0 ? root.GetChild(0) : nullptr;
    auto* unit = body ? body->GetComponent<CharacterStateManager>() : nullptr;
    if (unit && flag == "enemy" && unit->hpBar) unit->hpBar->fillColor = engine::Color::Red();
    return unit;
}

void OnceDeadState::EnterState(CharacterStateManager& CSM) {
    // Nothing here clears the flag, so a later entry skips the whole standard dead state.
    if (announced_) return;
    announced_ = true;
    units::StandardDeadState::EnterState(CSM);
}

}  // namespace roster
