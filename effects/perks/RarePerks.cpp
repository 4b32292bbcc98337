// The rare perks ("0050...").
#include <algorithm>
#include <limits>

#include "battle/BattleManager.h"
#include "battle/BattleTroopIcon.h"
#include "battle/HelperTroopWindow.h"
#include "effects/RogueEffectManager.h"
#include "effects/perks/PerkBuffs.h"
#include "effects/perks/PerkSupport.h"
#include "engine/core/World.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"
#include "units/EffectPlayers.h"
#include "units/UnitWorld.h"

namespace effects {

using namespace perk;
using units::CharacterStateManager;

// ---- black ----

void RogueEffectManager::Effect005000001() {
    roster::PortalTower* tower = PlayerTower();
    if (!tower) return;
    // The gain is added to the current attack, so each call stacks another 10.
    tower->atk += 10;
    Push(tower, "005000001");
    CountActed("005000001");
}

// Up to two more enemies of the tower's far list are hit with every announced shot.
void RogueEffectManager::Effect005000002(CharacterStateManager* /*target*/) {
    roster::PortalTower* tower = PlayerTower();
    battle::BattleManager* bm = Battle();
    if (!tower || !bm) return;
    // Destroyed entries go first, so that the size test counts enemies that still exist.
    units::DropDestroyed(tower->farAtkList);
    if (tower->farAtkList.size() < 2) return;
    // Each black player unit adds 5 damage to the extra hits: a tower with 20 attack and three
    // such units deals 35.
    const int b = units::CountPlayerUnitsOfColour("black");
    // Index 0 is passed over, leaving indexes 1 and 2 for the extra hits. The size is read again
    // on each pass because a hit may shorten the list.
    for (size_t i = 1; i < std::min<size_t>(tower->farAtkList.size(), 3); ++i) {
        if (tower->farAtkList.empty() || tower->attributeManager->skillBits[1] == 0) continue;
        CharacterStateManager* target = tower->farAtkList[i].get();
        if (!target) continue;
        // Position and type match are taken before the hit, since the target may be gone
        // afterwards.
        const float targetX = target->x();
        const bool typeMatch = target->defType == tower->atkType;
        Hurt(*target, tower->atk + 5.0f * static_cast<float>(b), *tower);
        // The name is shown only if the same unit still stands at this index; a target that
        // dropped out of the list is not touched again.
        if (tower->farAtkList.size() > i && tower->farAtkList[i].get() == target) Push(target, "005000002");
        if (i < ptAtkFXList.size()) {
            // The shot effect is created on first use for this index and then moved and replayed
            // for later shots.
            if (!ptAtkFXList[i]) {
                engine::GameObject& shot = world().Instantiate(groundAssets.lightningAtkFX, &gameObject());
                ptAtkFXList[i] = shot.GetComponent<units::AtkFX>();
            }
            if (units::AtkFX* fx = ptAtkFXList[i].get()) {
                fx->transform().SetPosition({targetX, -1.25f});
                fx->gameObject().SetActive(true);
                fx->PlayFx();
            }
        }
        tower->atkMode = 1;
        bm->PlayerTowerHurtCount += typeMatch ? 2 * tower->atk : tower->atk;
        CountActed("005000002");
    }
}

// ---- blue ----

void RogueEffectManager::Effect005001001(CharacterStateManager* unit) {
    if (!unit || IsEnemy(unit) || !unit->HasColour("blue")) return;
    // Each unit needs its own object, because the armed flag inside belongs to that unit's energy.
    std::make_shared<Buff005001001>()->OnAdd(*unit, 1);
    CountActed("005001001");
}

void RogueEffectManager::Effect005001002() {
    roster::PortalTower* tower = PlayerTower();
    if (!tower) return;
    // One shared object is enough here, as this buff keeps no state that changes from tick to
    // tick.
    buff005001002->OnAdd(*tower, 1);
    Push(tower, "005001002");
    CountActed("005001002");
}

void RogueEffectManager::Effect005001003(CharacterStateManager* unit) {
    if (!unit || IsEnemy(unit) || !unit->HasColour("blue")) return;
    // The buff remembers whether this unit is armed, so it cannot be shared between units either.
    std::make_shared<Buff005001003>()->OnAdd(*unit, 1);
    Push(unit, "005001003");
    CountActed("005001003");
}

// ---- red ----

void RogueEffectManager::Effect005002001(CharacterStateManager* /*offed*/, CharacterStateManager* offer) {
    // The bonus goes to the unit the sacrifice was made for, not to the one given up.
    if (!offer || IsEnemy(offer)) return;
    offer->atk += 5;
    Push(offer, "005002001");
    CountActed("005002001");
}

void RogueEffectManager::Effect005002002(CharacterStateManager* offed, CharacterStateManager* /*offer*/) {
    const std::vector<CharacterStateManager*> enemies = Enemies();
    // An empty enemy list must stop here, as the random index below needs at least one entry.
    if (!offed || enemies.empty()) return;
    CharacterStateManager* victim =
        enemies[static_cast<size_t>(engine::Rand().Range(0, static_cast<int>(enemies.size())))];
    // The hit may destroy the victim, and this reference then tests false, so no name is pushed to
    // a unit that is gone. The act is counted either way.
    const engine::Ref<CharacterStateManager> alive(victim);
    // The damage is the sacrificed unit's maximum, not its remaining life: one with 5 of 120 left
    // still strikes for 120.
    Hurt(*victim, offed->maxHp, *offed);
    if (alive) Push(victim, "005002002");
    CountActed("005002002");
}

// Every 5 s a player unit is sacrificed for the enemy tower; the icon with the longest
// wait gets 10 s of it back, and cost +10.
void RogueEffectManager::Effect005002003() {
    if (Effect005002003CD < 5) return;
    // The wait restarts before a unit is chosen, so an attempt that finds nobody to sacrifice
    // tries again after another 5 s.
    Effect005002003CD = 0;
    battle::BattleManager* bm = Battle();
    if (!bm || !bm->SelectOneForSacrifice("", EnemyTower())) return;
    const std::vector<battle::BattleTroopIcon*> icons = Icons();
    battle::BattleTroopIcon* chosen = icons.empty() ? nullptr : icons[0];
    // cdTime counts up towards cd, so a troop with cd 30 and cdTime 12 has 18 s left. An icon
    // without troop data counts as minus infinity and loses to any real wait.
    auto remaining = [](const battle::BattleTroopIcon* icon) {
        return icon && icon->thisTroopInfo ? icon->thisTroopInfo->cd - icon->cdTime
                                           : -std::numeric_limits<float>::infinity();
    };
    // The first icon is the starting choice, and a later one replaces it only with a strictly
    // longer wait, so ties stay with the earlier slot.
    for (size_t k = 1; k < icons.size(); ++k)
        if (icons[k]->haveTroop && icons[k]->thisTroopInfo && remaining(icons[k]) > remaining(chosen))
            chosen = icons[k];
    Push(PlayerTower(), "005002003");
    // Moving the elapsed time forward shortens the wait: 18 s left become 8.
    if (chosen) chosen->cdTime += 10;
    bm->cost += 10;
    CountActed("005002003");
}

// ---- colourless ----

void RogueEffectManager::Effect005004001(CharacterStateManager* unit) {
    if (!unit || IsEnemy(unit)) return;
    // The buff adds its 10 attack while being attached and has nothing to do on later ticks.
    std::make_shared<Buff005004001>()->OnAdd(*unit, 1);
    Push(unit, "005004001");
    CountActed("005004001");
}

void RogueEffectManager::Effect005004002(CharacterStateManager* unit) {
    if (!unit || IsEnemy(unit)) return;
    // The scaling happens inside OnAdd, using the unit's numbers at this moment.
    std::make_shared<Buff005004002>()->OnAdd(*unit, 1);
    Push(unit, "005004002");
    CountActed("005004002");
}

// Thorns: an attacker of a shielded-or-not player unit loses 20 hit points directly.
void RogueEffectManager::Effect005004003(CharacterStateManager* hurt, CharacterStateManager* atker) {
    // A shield of exactly 0 passes; only a negative one stops the thorns.
    if (!hurt || !atker || IsEnemy(hurt) || hurt->curDef < 0) return;
    // Taking the life directly skips GetHurt, so neither shield nor attack type changes the 20.
    // The damage number has to be shown by hand for the same reason.
    atker->curHp -= 20;
    atker->ShowHurtText(20, hurt->atkType);
    Push(hurt, "005004003");
    CountActed("005004003");
}

void RogueEffectManager::Effect005004004(CharacterStateManager* atker, CharacterStateManager* /*target*/) {
    if (!atker || IsEnemy(atker)) return;
    // Healing stops at the maximum: 98 of 100 becomes 100, not 103.
    atker->curHp = std::min(atker->maxHp, atker->curHp + 5);
    Push(atker, "005004004");
    CountActed("005004004");
}

void RogueEffectManager::Effect005004005(CharacterStateManager* unit) {
    battle::BattleManager* bm = Battle();
    if (!unit || !bm || bm->cost < 50 || IsEnemy(unit)) return;
    // The cost is read but not spent: at 80 the unit gains 80 shield and the 80 stays available.
    unit->curDef += bm->cost;
    Push(unit, "005004005");
    CountActed("005004005");
}

void RogueEffectManager::Effect005004006() {
    battle::BattleManager* bm = Battle();
    if (!bm) return;
    bm->cost += 20;
    Push(PlayerTower(), "005004006");
    CountActed("005004006");
}

void RogueEffectManager::Effect005004007() {
    roster::PortalTower* tower = PlayerTower();
    if (!tower) return;
    tower->curDef += 300;
    Push(tower, "005004007");
    CountActed("005004007");
}

namespace {

// The roster's most (or least) expensive troop: slot 1 sets it, a later troop replaces
// it only when strictly dearer (cheaper). Without any troop the record stays as it was.
bool PickByCost(data::Ptr<data::TroopInfo>& held, bool dearest) {
    bool picked = false;
    const std::vector<battle::BattleTroopIcon*> icons = perk::Icons();
    for (size_t k = 0; k < icons.size(); ++k) {
        const battle::BattleTroopIcon* icon = icons[k];
        if (!icon->haveTroop || !icon->thisTroopInfo) continue;
        const float cost = icon->thisTroopInfo->cost;
        // The first icon's troop is taken without a comparison. If that slot has no troop, later
        // ones are compared with the record already in held, which must then not be null. Looking
        // for the dearest among 30, 50 and 50 keeps the second, because an equal cost does not
        // replace it.
        if (k == 0 || (dearest ? cost > held->cost : cost < held->cost)) {
            held = icon->thisTroopInfo;
            picked = true;
        }
    }
    return picked;
}

void Rescale(CharacterStateManager& unit, float factor) {
    const engine::Vec2 s = unit.transform().localScale();
    // The factor applies to the present size, so calls add up: 1.5 twice gives 2.25.
    unit.transform().SetLocalScale({s.x * factor, s.y * factor});
}

}  // namespace

void RogueEffectManager::Effect005004008_battleStart() {
    // The choice must come before the changes, which go to whatever record BigTroopInfo then
    // holds. They multiply in place, so a second run on the same record would turn an attack of 10
    // into 40 instead of 20.
    const bool picked = PickByCost(BigTroopInfo, true);
    BigTroopInfo->atk *= 2;
    BigTroopInfo->def *= 2;
    BigTroopInfo->hp *= 2;
    // A doubled interval halves the rate of attack, which balances the doubled attack; the real
    // gain is in defence and hit points.
    BigTroopInfo->atkInterval *= 2;
    if (picked) CountActed("005004008");
}

void RogueEffectManager::Effect005004008_intoBattle(CharacterStateManager* unit) {
    // The match is by troop ID, so each unit of that kind entering battle is enlarged. The
    // stronger numbers were already set at battle start, and only the size changes here.
    if (!unit || IsEnemy(unit) || unit->GetID() != BigTroopInfo->ID) return;
    Rescale(*unit, 1.5f);
    Push(unit, "005004008");
    CountActed("005004008");
}

void RogueEffectManager::Effect005004009_battleStart() {
    const bool picked = PickByCost(SmallTroopInfo, false);
    SmallTroopInfo->speed *= 2;
    // Half the interval means attacks come twice as often, alongside the doubled speed.
    SmallTroopInfo->atkInterval *= 0.5f;
    if (picked) CountActed("005004009");
}

void RogueEffectManager::Effect005004009_intoBattle(CharacterStateManager* unit) {
    if (!unit || IsEnemy(unit) || unit->GetID() != SmallTroopInfo->ID) return;
    // This affects just the look of the unit; speed and interval were changed in the record
    // beforehand.
    Rescale(*unit, 0.7f);
    Push(unit, "005004009");
    CountActed("005004009");
}

void RogueEffectManager::DiscountByColour(bool onCost) {
    // Sorting by colour is finished before any discount is given, since the discount depends on
    // the final size of each group.
    for (battle::BattleTroopIcon* icon : Icons()) {
        if (!icon->haveTroop || !icon->thisTroopInfo) continue;
        const std::string& colour = icon->thisTroopInfo->color;
        if (colour == "black")
            blacktroops.push_back(icon->thisTroopInfo);
        else if (colour == "blue")
            bluetroops.push_back(icon->thisTroopInfo);
        else if (colour == "red")
            redtroops.push_back(icon->thisTroopInfo);
    }
    for (data::List<data::TroopInfo>* list : {&blacktroops, &bluetroops, &redtroops}) {
        // A colour with a single troop gets no discount.
        if (list->size() <= 1) continue;
        const float n = static_cast<float>(list->size());
        for (const auto& troop : *list) {
            float& value = onCost ? troop->cost : troop->cd;
            // Each troop loses 3 per member of its group, but not below 3. In a group of three the
            // discount is 9, so 20 becomes 11 and 10 becomes 3.
            value = value - 3 * n >= 3 ? value - 3 * n : 3;
        }
    }
}

void RogueEffectManager::Effect005004011() {
    DiscountByColour(false);
    Push(PlayerTower(), "005004011");
    CountActed("005004011");
}

// Pain pact: cost +3 for every player unit entering battle, which pays 15 of its life.
void RogueEffectManager::Effect005004012(CharacterStateManager* unit) {
    battle::BattleManager* bm = Battle();
    roster::PortalTower* tower = PlayerTower();
    if (!unit || !bm || !tower || IsEnemy(unit)) return;
    bm->cost += 3;
    const float pool = unit->curHp + unit->curDef;
    const engine::Ref<CharacterStateManager> alive(unit);
    // A unit that cannot afford 15 is asked for one less than its life and shield together: 8 life
    // and 4 shield make 12, so 11 is taken. GetHurt decides the real loss, which is why the unit
    // is tested again before its name is pushed.
    Hurt(*unit, pool >= 15 ? 15 : pool - 1, *tower);
    if (alive) Push(unit, "005004012");
    CountActed("005004012");
}

void RogueEffectManager::Effect005004013() {
    const std::vector<battle::BattleTroopIcon*> icons = Icons();
    // The second icon stands for the whole rest of the roster: if it holds a troop, the perk does
    // not apply. Its index also requires at least two icons.
    if (icons.size() < 2 || icons[1]->haveTroop) return;
    if (icons[0]->thisTroopInfo) {
        // Both the wait and the price of the first troop are halved, so 20 s and 40 cost become 10
        // s and 20.
        icons[0]->thisTroopInfo->cd *= 0.5f;
        icons[0]->thisTroopInfo->cost *= 0.5f;
    }
    Push(PlayerTower(), "005004013");
    CountActed("005004013");
}

void RogueEffectManager::Effect005004014() {
    const std::vector<battle::BattleTroopIcon*> icons = Icons();
    // The empty slots are counted before any troop is changed, so all troops get the same bonus:
    // two empty slots give each 40 hit points and 40 attack.
    const auto e = static_cast<float>(
        std::count_if(icons.begin(), icons.end(), [](const battle::BattleTroopIcon* i) { return !i->haveTroop; }));
    for (battle::BattleTroopIcon* icon : icons) {
        if (!icon->haveTroop || !icon->thisTroopInfo) continue;
        icon->thisTroopInfo->hp += 20 * e;
        icon->thisTroopInfo->atk += 20 * e;
    }
    // With a full roster the loop above added zero, so neither the name is shown nor an act
    // counted.
    if (e <= 0) return;
    Push(PlayerTower(), "005004014");
    CountActed("005004014");
}

void RogueEffectManager::Effect005004015() {
    run::PlayerData* run = run::PlayerData::instance.get();
    battle::BattleManager* bm = Battle();
    if (!run || !bm) return;
    // As in Effect005204008, the run's total and the battle's tally move by the same amount.
    run->credit += 50;
    bm->gainCredit += 50;
    Push(PlayerTower(), "005004015");
    CountActed("005004015");
}

void RogueEffectManager::Effect005004016() {
    battle::BattleManager* bm = Battle();
    if (!bm || !bm->helperTroopWindow) return;
    battle::HelperTroopWindow& helpers = *bm->helperTroopWindow;
    // Zero stands for nothing found yet, which works because slots with a count of 0 are passed
    // over.
    int smallest = 0;
    for (int k = 0; k < battle::HelperTroopWindow::kSlots; ++k)
        if (helpers.helperNum[k] != 0 && HelperSlotHoldsTroop(k) && (smallest == 0 || helpers.helperNum[k] < smallest))
            smallest = helpers.helperNum[k];
    bool raised = false;
    // The first slot with the smallest count gets the 3 and the search ends. With hired counts of
    // 4, 0, 2 and 2 the third slot becomes 5 and the fourth stays at 2.
    for (int k = 0; k < battle::HelperTroopWindow::kSlots && smallest != 0; ++k)
        if (helpers.helperNum[k] == smallest && HelperSlotHoldsTroop(k)) {
            helpers.helperNum[k] += 3;
            raised = true;
            break;
        }
    helpers.ShowHelpers();
    Push(PlayerTower(), "005004016");
    if (raised) CountActed("005004016");
}

void RogueEffectManager::Effect005004017() {
    battle::BattleManager* bm = Battle();
    if (!bm || !bm->helperTroopWindow) return;
    battle::HelperTroopWindow& helpers = *bm->helperTroopWindow;
    // Whole-number division drops the remainder: 4, 3 and 6 helpers make 13, and each hired slot
    // is set to 2.
    const int t = (blackHelperNum + blueHelperNum + redHelperNum) / 5;
    bool changed = false;
    for (int k = 0; k < battle::HelperTroopWindow::kSlots; ++k) {
        if (!HelperSlotHoldsTroop(k)) continue;
        // The old count is compared before it is overwritten, so the perk counts as acting only if
        // some slot really changed.
        changed = changed || helpers.helperNum[k] != t;
        helpers.helperNum[k] = t;
        helpers.ShowHelpers();
    }
    if (changed) CountActed("005004017");
}

void RogueEffectManager::Effect005004018(CharacterStateManager* unit) {
    if (!unit) return;
    const std::string id = unit->GetID();
    for (int k = 0; k < battle::HelperTroopWindow::kSlots; ++k) {
        const data::TroopInfo* slot = HelperSlot(k);
        // The search goes on after a match, so a kind that fills two slots collects both bonuses.
        if (!slot || slot->ID != id) continue;
        // The number comes from the run's record of the slot, not from the counts in the battle's
        // helper window. A value of 3 gives 30 attack and 30 hit points.
        const float bonus = 10.0f * static_cast<float>(slot->helperNum);
        unit->atk += bonus;
        // Maximum and current hit points rise together, so the bonus is usable life at once and
        // not just room for healing.
        unit->maxHp += bonus;
        unit->curHp += bonus;
        Push(unit, "005004018");
        CountActed("005004018");
    }
}

}  // namespace effects
