// The legendary perks ("0052..."). "005200002", "005201002" and "005202002" switch
// on the ground-effect routines (see RogueEffectManager::Register).
#include <algorithm>

#include "battle/BattleManager.h"
#include "battle/BattleTroopIcon.h"
#include "battle/HelperTroopWindow.h"
#include "data/GameData.h"
#include "effects/RogueEffectManager.h"
#include "effects/perks/PerkSupport.h"
#include "engine/core/World.h"
#include "roster/summons/Blasts.h"
#include "roster/summons/FactionPieces.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"

namespace effects {

using namespace perk;
using units::CharacterStateManager;

namespace {

// More than two troops of the colour in the run's roster (not the battle's icons).
bool RosterHoldsThreeOf(const std::string& colour) {
    // Null roster entries are skipped, and without a run the answer is false, so the calling perk
    // does nothing.
    const run::PlayerData* run = run::PlayerData::instance.get();
    if (!run) return false;
    return std::count_if(run->playerTroops.begin(), run->playerTroops.end(),
                         [&colour](const auto& t) { return t && t->color == colour; }) > 2;
}

}  // namespace

// ---- black ----

void RogueEffectManager::Effect005200001(CharacterStateManager* target) {
    battle::BattleManager* bm = Battle();
    roster::PortalTower* tower = PlayerTower();
    // A cost of exactly 5 is enough and leaves 0, while 4.9 is refused, so this payment cannot
    // push the cost below zero.
    if (!bm || !tower || bm->cost - 5 < 0) return;
    bm->cost -= 5;
    if (target) Hurt(*target, 100, *tower);
    Push(tower, "005200001");
    CountActed("005200001");
}

void RogueEffectManager::Effect005200003() {
    if (!RosterHoldsThreeOf("black")) return;
    // CallInBoss returns the unit it raised, or null; the perk counts as having acted only when a
    // boss really appeared.
    if (CallInBoss(StormTeam)) CountActed("005200003");
}

// ---- blue ----

// Energy transfer: while the tower holds 50 shield, a hurt player unit gains the hit
// as shield and the tower pays half the attacker's attack.
void RogueEffectManager::Effect005201001(CharacterStateManager* hurt, CharacterStateManager* atker) {
    roster::PortalTower* tower = PlayerTower();
    // IsEnemy is false for null, so both pointers are tested first. A tower at 49 shield does
    // nothing, one at 50 takes part.
    if (!hurt || !atker || !tower || IsEnemy(hurt) || tower->curDef < 50) return;
    // A matching attack and defence type doubles the gain, so an attacker with 30 attack gives 60
    // shield on a match and 30 otherwise.
    hurt->curDef += atker->atkType == hurt->defType ? 2 * atker->atk : atker->atk;
    // The tower's share is half the plain attack, 15 for an attacker of 30, and goes through the
    // tower's own GetHurt with the attacker as source.
    tower->GetHurt(0.5f * atker->atk, atker->GetID(), atker->atkType, atker);
    Push(hurt, "005201001");
    CountActed("005201001");
}

void RogueEffectManager::Effect005201003() {
    battle::BattleManager* bm = Battle();
    // The counter has to reach 10 before the perk acts, and setting it to 0 starts the next wait.
    if (!bm || Effect005201003CD < 10) return;
    Effect005201003CD = 0;
    for (const auto& unit : bm->curPlayerCSM) {
        if (!unit) continue;
        unit->curDef += 100;
        Push(unit.get(), "005201003");
    }
    // The tower gets its 100 shield even when no player unit is on the field.
    if (roster::PortalTower* tower = PlayerTower()) tower->curDef += 100;
    CountActed("005201003");
}

void RogueEffectManager::Effect005201004() {
    if (!RosterHoldsThreeOf("blue")) return;
    if (CallInBoss(AncientMachine)) CountActed("005201004");
}

// ---- red ----

// A DeathSupplicant rises where a player unit died, with its attack and hit points.
void RogueEffectManager::Effect005202001(CharacterStateManager* dead) {
    battle::BattleManager* bm = Battle();
    // Units with this one ID leave no body behind, and neither do enemies.
    if (!dead || !bm || dead->GetID() == "001002001" || IsEnemy(dead)) return;
    CharacterStateManager* body = roster::RaiseUnit(world(), deathSup, bm->playerTroops.get(), "");
    if (!body) return;
    units::AttributeManager* am = body->unitRoot().GetComponent<units::AttributeManager>();
    if (!am) return;
    body->unitRoot().transform().SetPosition(dead->transform().position());
    am->flag = "";
    // The ratio has to be taken before am->atk is overwritten below. It compares the dead unit's
    // attack with the raised body's own and sets the size: 60 against 40 gives 1.5, 200 against 40
    // gives 5 and is cut to 2, and 20 against 40 is lifted to 1, so a body never shrinks. An own
    // attack of 0 would divide by zero and counts as 2.
    float ratio = am->atk != 0 ? dead->atk / am->atk : 2;
    if (ratio < 1) ratio = 1;
    am->atk = dead->atk;
    am->hp = dead->maxHp;
    // The body starts at full health, taking the dead unit's maximum rather than what it had left.
    // The attribute component and the unit hold these numbers in separate fields, so both are
    // written.
    body->maxHp = body->curHp = dead->maxHp;
    body->atk = dead->atk;
    const float grow = std::min(ratio, 2.0f);
    const engine::Vec2 s = body->transform().localScale();
    body->transform().SetLocalScale({s.x * grow, s.y * grow});
    am->skillBits[1] = am->skillBits[2] = am->skillBits[3] = 1;
    Push(body, "005202001");
    CountActed("005202001");
}

void RogueEffectManager::Effect005202003() {
    if (!RosterHoldsThreeOf("red")) return;
    if (CallInBoss(DeathGod)) CountActed("005202003");
}

// Every fifth sacrifice of a player unit strikes the enemy tower.
void RogueEffectManager::Effect005202004(CharacterStateManager* /*offed*/, CharacterStateManager* /*offer*/) {
    Effect005202004Count += 1;
    // Calls one to four stop here; the fifth clears the count and goes on to deal 200 damage to
    // the enemy tower.
    if (Effect005202004Count <= 4) return;
    Effect005202004Count = 0;
    roster::PortalTower* enemyTower = EnemyTower();
    roster::PortalTower* tower = PlayerTower();
    if (!enemyTower || !tower) return;
    Hurt(*enemyTower, 200, *tower);
    Push(enemyTower, "005202004");
    CountActed("005202004");
}

// ---- colourless ----

void RogueEffectManager::Effect005204001(CharacterStateManager* dead) {
    if (!dead || IsEnemy(dead) || Effect005204001FX.empty()) return;
    engine::GameObject& fx = world().Instantiate(Effect005204001FX);
    // Just the horizontal position comes from the dead unit; the height is fixed.
    fx.transform().SetPosition({dead->x(), -1.15f});
    if (auto* fall = fx.GetComponent<roster::BBFallFX>()) fall->PlayFx();
    Push(dead, "005204001");
    CountActed("005204001");
}

// Mirror: a player unit entering battle gets a smaller copy of itself on the other half.
void RogueEffectManager::Effect005204002(CharacterStateManager* unit) {
    battle::BattleManager* bm = Battle();
    if (!unit || !bm || IsEnemy(unit)) return;
    const std::string id = unit->GetID();
    // Only IDs known to the troop table are mirrored, because the prefab path below is built from
    // the ID, used once as folder and once as file name.
    if (!data::GameData::troopIDToInfo.find(id)) return;
    const std::string path = "Prefab/Character/Troop/" + id + "/" + id;
    CharacterStateManager* copy =
        roster::RaiseUnit(world(), path, PlayerTroops ? PlayerTroops.get() : bm->playerTroops.get(), "");
    if (!copy) return;
    const engine::Vec2 at = unit->transform().position();
    // Negating x reflects the copy about the middle of the field: a unit at x = 3 gets its copy at
    // x = -3, at the same height.
    copy->unitRoot().transform().SetPosition({-at.x, at.y});
    copy->Start();  // initialised now; its first frame keeps the halved numbers
    // Copies with this one object name are left out of the player list here.
    if (copy->unitRoot().name != "001002003(Clone)") bm->curPlayerCSM.emplace_back(copy);
    // The halving must follow Start, which sets the copy up. Its maximum stays whole, so a copy
    // with a maximum of 100 begins at 50 of 100.
    copy->curHp = 0.5f * copy->maxHp;
    copy->curDef *= 0.5f;
    copy->atk *= 0.5f;
    const engine::Vec2 s = copy->transform().localScale();
    copy->transform().SetLocalScale({s.x / 1.5f, s.y / 1.5f});
    Push(unit, "005204002");
    CountActed("005204002");
}

// Any tower hit while the player's tower holds at most 1 shield restarts the 5 s wait.
void RogueEffectManager::Effect005204003(CharacterStateManager* /*tower*/, float /*amount*/, std::string /*atkerID*/) {
    roster::PortalTower* tower = PlayerTower();
    if (tower && tower->curDef <= 1) Effect005204003CD = 0;
}

// Thunderstorm: every 1.5 s one to three huge lightning bolts.
void RogueEffectManager::Effect005204004() {
    if (Effect005204004CD < 1.5f) return;
    int strikes = 0;
    auto strike = [this, &strikes] {
        // The count rises even when there is no effect to show. If it stayed at 0, the loop below
        // could not end, since its lowest draw is 1.
        ++strikes;
        if (Effect005204004FX.empty()) return;
        engine::GameObject& fx = world().Instantiate(Effect005204004FX);
        // The bolt lands on a whole x from -6 to 5, as the upper bound of an integer range is left
        // out.
        fx.transform().SetPosition({static_cast<float>(engine::Rand().Range(-6, 6)), -1});
        if (auto* bolt = fx.GetComponent<roster::HugeLightningFX>()) bolt->PlayFx();
    };
    // One strike is certain. The loop then draws a new limit of 1, 2 or 3 before each further
    // strike: a second one needs a 2 or 3, a third needs a 3, and after three no draw can allow
    // another. With even draws that makes one, two or three bolts in 3, 4 and 2 cases out of 9.
    strike();
    while (strikes < engine::Rand().Range(1, 4)) strike();
    Effect005204004CD = 0;
    CountActed("005204004");
}

// Flesh cycle: every 10 s the first five player units are sacrificed and as many red
// troops of random kinds rise where they stood.
void RogueEffectManager::Effect005204005() {
    battle::BattleManager* bm = Battle();
    if (!bm || Effect005204005CD < 10) return;
    // The wait restarts before the list is looked at, so an empty field also costs a full 10 s.
    Effect005204005CD = 0;
    const size_t n = std::min<size_t>(5, bm->curPlayerCSM.size());
    if (n == 0) return;
    // The units are copied out first, so that the loop does not depend on curPlayerCSM staying
    // unchanged while units are sacrificed and raised.
    const std::vector<engine::Ref<CharacterStateManager>> taken(bm->curPlayerCSM.begin(),
                                                                bm->curPlayerCSM.begin() + static_cast<long>(n));
    for (const auto& unit : taken) {
        if (!unit || !unit->unitRoot().GetComponent<units::AttributeManager>()) continue;
        // The position is read before the sacrifice, after which the unit may no longer exist.
        const engine::Vec2 at = unit->transform().position();
        SacrificeDirectly(*unit);
        // With no red prefabs there is nothing to draw an index from; the sacrifice stands but no
        // troop rises.
        if (redTroops.empty()) continue;
        const std::string& path =
            redTroops[static_cast<size_t>(engine::Rand().Range(0, static_cast<int>(redTroops.size())))];
        CharacterStateManager* body =
            roster::RaiseUnit(world(), path, PlayerTroops ? PlayerTroops.get() : bm->playerTroops.get(), "");
        if (!body) continue;
        // These bits are set before Start runs on the new body.
        if (auto* am = body->unitRoot().GetComponent<units::AttributeManager>())
            am->skillBits[1] = am->skillBits[2] = am->skillBits[3] = 1;
        body->unitRoot().transform().SetPosition(at);
        body->Start();
        Push(body, "005204005");
        CountActed("005204005");
    }
}

void RogueEffectManager::Effect005204006() {
    battle::BattleManager* bm = Battle();
    // The perk needs 70 cost but takes 30, so 70 becomes 40. The counter is cleared only when the
    // perk fires, so after a wait that ended short of cost it acts on the first call that finds
    // 70.
    if (!bm || Effect005204006CD < 10 || bm->cost < 70) return;
    Effect005204006CD = 0;
    bm->cost -= 30;
    // One stored draw of 0, 1 or 2 serves both comparisons below; drawing again for the second
    // would skew the odds between the three bosses.
    const int r = engine::Rand().Range(0, 3);
    CharacterStateManager* boss = CallInBoss(r == 0 ? StormTeam : r == 1 ? AncientMachine : DeathGod);
    Push(boss, "005204006");
    CountActed("005204006");
}

void RogueEffectManager::Effect005204007() {
    // True lowers the troops' cost; Effect005004011 uses the same routine with false to shorten
    // their waits.
    DiscountByColour(true);
    Push(PlayerTower(), "005204007");
    CountActed("005204007");
}

void RogueEffectManager::Effect005204008(CharacterStateManager* dead) {
    run::PlayerData* run = run::PlayerData::instance.get();
    battle::BattleManager* bm = Battle();
    if (!run || !bm) return;
    // The credit goes into the run's total and into the battle's own tally of gains, which have to
    // rise together.
    run->credit += 5;
    bm->gainCredit += 5;
    Push(dead, "005204008");
    CountActed("005204008");
}

void RogueEffectManager::Effect005204009(CharacterStateManager* /*dead*/) {
    battle::BattleManager* bm = Battle();
    if (!bm || !bm->helperTroopWindow) return;
    battle::HelperTroopWindow& helpers = *bm->helperTroopWindow;
    // The draw below needs at least one unlocked slot to choose from.
    if (helpers.unlockedHelperNum <= 0) return;
    const int k = engine::Rand().Range(0, helpers.unlockedHelperNum);
    // A draw that lands on a slot without a troop is not repeated, so the perk may do nothing for
    // this death.
    if (!HelperSlotHoldsTroop(k)) return;
    helpers.helperNum[k] += 1;
    CountActed("005204009");
}

}  // namespace effects
