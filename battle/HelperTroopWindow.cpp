/*
 * Sends the player's helper troops onto the field, one from each stocked slot whenever the
 * GenerateEnemyTroop event is broadcast. Start copies the slots' counts from the run state and
 * registers for the event; GenerateHelper spends those copies, redraws the tips and starts a
 * routine for each new unit that announces it half a second later.
 */
#include "battle/HelperTroopWindow.h"

#include "battle/BattleAccess.h"
#include "data/Identifiers.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"

namespace battle {

using units::CharacterStateManager;

// Returns null both when the run has no helper array and when the slot is empty, so callers must
// test it. k must lie within 0 to kSlots - 1.
const data::TroopInfo* HelperTroopWindow::Slot(int k) const {
    const auto& slots = RunState().helperTroopInfoArray;
    if (!slots) return nullptr;
    return (*slots)[static_cast<size_t>(k)].get();
}

void HelperTroopWindow::Start() {
    unlockedHelperNum = 0;
    for (int k = 0; k < kSlots; ++k) {
        const data::TroopInfo* slot = Slot(k);
        // The count is copied: helpers spent in battle lower this window's number, not the troop
        // record's.
        helperNum[k] = slot ? slot->helperNum : 0;
        if (helperNum[k] > 0) ++unlockedHelperNum;
    }
    events::EventCenter::AddListener<>(events::EventType::GenerateEnemyTroop, this, &HelperTroopWindow::GenerateHelper);
    ShowHelpers();
}

void HelperTroopWindow::ShowHelpers() {
    for (int k = 0; k < kSlots; ++k) {
        engine::UIImage* tip = playerTips[k].get();
        // A used-up slot hides its tip and skips the text as well.
        if (helperNum[k] < 1) {
            if (tip) tip->gameObject().SetActive(false);
            continue;
        }
        if (tip) {
            if (const data::TroopInfo* slot = Slot(k)) tip->image = slot->iconPath;
            tip->gameObject().SetActive(true);
        }
        if (Numtexts[k]) Numtexts[k]->text = "* " + std::to_string(helperNum[k]);
    }
}

void HelperTroopWindow::GenerateHelper() {
    for (int k = 0; k < kSlots; ++k) {
        if (helperNum[k] <= 0) continue;
        const data::TroopInfo* slot = Slot(k);
        // A locked or empty slot names no troop: it has nothing to send.
        if (!slot || data::IsEmptyID(slot->ID) || slot->ID == "-" + data::kEmptyID) continue;
        const std::string path = "Prefab/Character/Troop/" + slot->ID + "/" + slot->ID;
        engine::GameObject& root = world().Instantiate(path, PlayerTroops.get());
        auto* am = root.GetComponent<units::AttributeManager>();
        engine::GameObject* bodyObject = root.GetChild(0);
        auto* body = bodyObject ? bodyObject->GetComponent<CharacterStateManager>() : nullptr;
        if (!am || !body)
            throw engine::EngineError(
                path + ": a troop template needs an AttributeManager on its root and a unit on its first child");
        // The record and skill bits are filled in before InitAttribute is called, so the
        // attributes are set up with them in place.
        am->thisTroopInfo = SharedTroopRecord(slot->ID, "mercenary slot " + std::to_string(k));
        am->skillBits[1] = am->skillBits[2] = am->skillBits[3] = 1;
        am->InitAttribute();
        root.transform().SetLocalPosition(playerPos[k]);
        am->flag = "";
        // Spent only once the unit has been built; a bad template throws before this.
        helperNum[k] -= 1;
        StartRoutine(DelayIntoBattle(body));
    }
    ShowHelpers();
}

engine::Routine HelperTroopWindow::DelayIntoBattle(engine::Ref<CharacterStateManager> troop) {
    co_await engine::Wait(0.5f);
    // The unit may have gone during the wait, and again through a listener of the first broadcast,
    // so the reference is tested before each use.
    if (!troop) co_return;
    events::EventCenter::Broadcast<CharacterStateManager*>(events::EventType::TroopIntoBattle, troop.get());
    if (!troop) co_return;
    events::EventCenter::Broadcast<CharacterStateManager*>(events::EventType::HelperIntoBattle, troop.get());
}

}  // namespace battle
