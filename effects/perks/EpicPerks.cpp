// The epic perks ("0051...").
#include <algorithm>
#include <cmath>

#include "battle/BattleManager.h"
#include "battle/BattleTroopIcon.h"
#include "effects/RogueEffectManager.h"
#include "effects/perks/PerkBuffs.h"
#include "effects/perks/PerkSupport.h"
#include "engine/core/World.h"
#include "engine/physics/TriggerArea.h"
#include "events/EventCenter.h"
#include "roster/summons/FactionPieces.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"
#include "units/UnitEvents.h"

namespace effects {

using namespace perk;
using units::CharacterStateManager;

// ---- black ----

// Hawk eye: the tower's far area reaches 35 x 3 world units ahead of it (the whole
// lane), and a sight circle, where it has one, 25.
void RogueEffectManager::Effect005100001() {
    // Each handler looks the tower up afresh and leaves without pushing or counting anything when
    // there is none.
    roster::PortalTower* tower = PlayerTower();
    if (!tower) return;
    engine::GameObject& body = tower->body();
    if (engine::GameObject* far = body.Find("FarAtkColider"))
        if (auto* box = far->GetComponent<engine::BoxArea>()) {
            // Box size and offset are local, so the world reach is divided by the object's world
            // scale: at scale 2 the box becomes 17.5 x 1.5 locally and still covers 35 x 3.
            // Absolute values keep a mirrored object from giving a negative size, and a zero scale
            // counts as 1 to avoid dividing by zero.
            const engine::Vec2 scale = far->transform().lossyScale();
            const float sx = std::abs(scale.x) > 0 ? std::abs(scale.x) : 1;
            const float sy = std::abs(scale.y) > 0 ? std::abs(scale.y) : 1;
            const engine::Vec2 size{35 / sx, 3 / sy};
            // The sign of the old offset tells which way the area faces. Moving the centre by half
            // the new width puts the near edge at the object's origin: 17.5 to that side at scale
            // 1.
            const float ahead = box->offset().x < 0 ? -1.0f : 1.0f;
            box->SetSize(size);
            box->SetOffset({ahead * size.x / 2, box->offset().y});
        }
    // Only direct children are searched, and each one with a circle is changed. The larger axis
    // sets the scale, so a child scaled 2 x 1 gets a local radius of 12.5.
    for (int k = 0; k < body.childCount(); ++k)
        if (auto* circle = body.GetChild(k)->GetComponent<engine::CircleArea>()) {
            const engine::Vec2 scale = body.GetChild(k)->transform().lossyScale();
            const float s = std::max(std::abs(scale.x), std::abs(scale.y));
            circle->SetRadius(25 / (s > 0 ? s : 1));
        }
    Push(tower, "005100001");
    CountActed("005100001");
}

void RogueEffectManager::Effect005100002() {
    roster::PortalTower* tower = PlayerTower();
    if (!tower) return;
    // The bonus goes into the attributes first and is then copied to the tower, so the two agree.
    // Whatever the tower's own attack held before is overwritten by the copy.
    tower->attributeManager->atk += 20;
    tower->atk = tower->attributeManager->atk;
    Push(tower, "005100002");
    CountActed("005100002");
}

// The event's unit is ignored: the 30 shield goes to the tower, once more for each call.
void RogueEffectManager::Effect005100003(CharacterStateManager* /*target*/) {
    roster::PortalTower* tower = PlayerTower();
    if (!tower) return;
    tower->curDef += 30;
    Push(tower, "005100003");
    CountActed("005100003");
}

void RogueEffectManager::Effect005100004() {
    roster::PortalTower* tower = PlayerTower();
    if (!tower) return;
    // The buff object is a member kept by the manager, not one made here, so it must exist before
    // this handler runs.
    buff005100004->OnAdd(*tower, 1);
    Push(tower, "005100004");
    CountActed("005100004");
}

// Three units of the template join the player's side with every enemy wave; they are
// announced as entering battle and as helpers, but their own entry is not run.
void RogueEffectManager::CallInWaveUnits(const std::string& templatePath, const std::string& id) {
    battle::BattleManager* bm = Battle();
    if (!bm || !bm->playerTroops) return;
    for (const float x : {-60.0f, -420.0f, -780.0f}) {
        CharacterStateManager* body = roster::RaiseUnit(world(), templatePath, bm->playerTroops.get(), "");
        // A template that could not be raised costs only its own place; the other positions are
        // still tried.
        if (!body) continue;
        body->unitRoot().transform().SetLocalPosition({x, -125});
        // It starts up now, so what the entry's listeners change is not undone by its first frame.
        body->Start();
        Push(body, id);
        // Listeners of the first event may remove the unit, so the second is sent only while the
        // reference still holds.
        const engine::Ref<CharacterStateManager> alive(body);
        units::BroadcastUnit(events::EventType::TroopIntoBattle, body);
        if (alive) units::BroadcastUnit(events::EventType::HelperIntoBattle, body);
        // Counted per unit, so a full wave adds three.
        CountActed(id);
    }
}

void RogueEffectManager::Effect005100005() { CallInWaveUnits(StormMaster, "005100005"); }

// ---- blue ----

void RogueEffectManager::Effect005101001(CharacterStateManager* unit) {
    if (!unit || IsEnemy(unit) || !unit->HasColour("blue")) return;
    // Every unit gets a buff object of its own, unlike "005100004" with its single shared one.
    std::make_shared<Buff005101001>()->OnAdd(*unit, 1);
    CountActed("005101001");
}

// Shield strike: with 200 shield, every 3 s a random enemy trades its life for the tower's shield.
void RogueEffectManager::Effect005101002() {
    roster::PortalTower* tower = PlayerTower();
    // Until the shield reaches 200 the clock is not reset, so a wait already served is kept. Once
    // past this test the clock restarts, even if the field turns out to be empty.
    if (!tower || Effect005101002CD < 3 || tower->curDef < 200) return;
    Effect005101002CD = 0;
    const std::vector<CharacterStateManager*> enemies = Enemies();
    if (enemies.empty()) return;
    CharacterStateManager* e = enemies[static_cast<size_t>(engine::Rand().Range(0, static_cast<int>(enemies.size())))];
    const engine::Ref<CharacterStateManager> alive(e);
    // The tower pays first, while the enemy's health is still whole: an enemy with 120 health
    // costs the tower a hit of 120, then takes its own current health as damage. The reverse order
    // would read the health after the blow.
    tower->GetHurt(e->curHp, e->GetID(), e->atkType, e);
    // The tower's hurt handling can remove the enemy; then there is nobody left to strike and the
    // act is not counted.
    if (!alive) return;
    Hurt(*e, e->curHp, *tower);
    if (alive) Push(e, "005101002");
    CountActed("005101002");
}

void RogueEffectManager::Effect005101003() { CallInWaveUnits(UAV, "005101003"); }

// ---- red ----

void RogueEffectManager::Effect005102001(CharacterStateManager* offed, CharacterStateManager* /*offer*/) {
    battle::BattleManager* bm = Battle();
    // Only the first unit's side decides; the second is not looked at.
    if (!offed || !bm || IsEnemy(offed)) return;
    bm->cost += 5;
    Push(PlayerTower(), "005102001");
    CountActed("005102001");
}

// ---- colourless ----

void RogueEffectManager::Effect005104001(CharacterStateManager* dead) {
    battle::BattleManager* bm = Battle();
    if (!bm) return;
    // No side is checked here, so each death handed to this handler pays 5.
    bm->cost += 5;
    Push(dead, "005104001");
    CountActed("005104001");
}

void RogueEffectManager::Effect005104002() {
    CompleteAllCooldowns();
    Push(PlayerTower(), "005104002");
    CountActed("005104002");
}

// Heaven's strike: every 10 s, once more than two enemies are on the field, 45
// energy damage to each of them.
void RogueEffectManager::Effect005104003() {
    battle::BattleManager* bm = Battle();
    roster::PortalTower* tower = PlayerTower();
    if (!bm || !tower || Effect005104003CD < 10) return;
    const std::vector<CharacterStateManager*> enemies = Enemies();
    // Leaving before the reset keeps the strike ready, so it falls on the first tick that finds a
    // third enemy.
    if (enemies.size() <= 2) return;
    Effect005104003CD = 0;
    // A hit may remove units further down the list. References turn empty in that case, where
    // plain pointers would dangle.
    std::vector<engine::Ref<CharacterStateManager>> targets(enemies.begin(), enemies.end());
    for (const auto& enemy : targets) {
        if (!enemy) continue;
        // The effect is placed before the hit, while the enemy's position can still be read.
        PlayAtkFX(Effect005104003FX, {enemy->x(), -1.45f}, true);
        Hurt(*enemy, 45, *tower, true);
    }
    Push(tower, "005104003");
    CountActed("005104003");
}

void RogueEffectManager::Effect005104004() {
    roster::PortalTower* tower = PlayerTower();
    for (CharacterStateManager* enemy : Enemies()) {
        PlayAtkFX(Effect005104004FX, enemy->transform().position(), false);
        // No damage is done in this loop; each enemy gets its own delayed routine.
        StartRoutine(DelayHurt(units::UnitRef(enemy)));
    }
    Push(tower, "005104004");
    CountActed("005104004");
}

void RogueEffectManager::Effect005104005() {
    CompleteAllCooldowns();
    Push(PlayerTower(), "005104005");
    CountActed("005104005");
}

void RogueEffectManager::Effect005104006() {
    battle::BattleManager* bm = Battle();
    if (!bm) return;
    bm->cost += 20;
    Push(PlayerTower(), "005104006");
    CountActed("005104006");
}

// Copy: with slot 4 empty, every empty slot becomes slot 1's troop (the same record).
void RogueEffectManager::Effect005104007() {
    const std::vector<battle::BattleTroopIcon*> icons = Icons();
    // Slots 2 and 3 may be filled or empty: with only 1 and 2 filled, 3 and 4 receive the copy.
    if (icons.size() < 4 || icons[3]->haveTroop || !icons[0]->haveTroop || !icons[0]->thisTroopInfo) return;
    const data::Ptr<data::TroopInfo> first = icons[0]->thisTroopInfo;
    const bool manyDeathSupplicants = first->name == "死徒" && run::PlayerData::IfContainSkill(*first, "000201001");
    for (battle::BattleTroopIcon* icon : icons) {
        if (icon->haveTroop) continue;
        icon->haveTroop = true;
        // The pointer is shared, so a later change to the record shows in every slot that holds
        // it.
        icon->thisTroopInfo = first;
        icon->maxTroopCount = manyDeathSupplicants ? 5 : first->maxTroopCount;
        icon->ChangeTroopImg();
    }
    Push(PlayerTower(), "005104007");
    CountActed("005104007");
}

// Perfect start: cooldowns run twice as fast as long as the tower has not been hurt.
void RogueEffectManager::Effect005104008() {
    battle::BattleManager* bm = Battle();
    roster::PortalTower* tower = PlayerTower();
    if (!bm || !tower) return;
    // Testing for a rate other than 2 keeps this per-frame step from counting again on every
    // frame. The flag stays set after the first loss, so healing to full does not start the perk
    // anew.
    if (tower->curHp >= tower->maxHp && !lowerThanMaxTowerHp && bm->cdRate != 2) {
        bm->cdRate = 2;
        CountActed("005104008");
    }
    if (tower->curHp < tower->maxHp) lowerThanMaxTowerHp = true;
}

// Last stand: a battle begun at or below half the tower's health runs the cooldowns twice as fast.
void RogueEffectManager::Effect005104009() {
    battle::BattleManager* bm = Battle();
    roster::PortalTower* tower = PlayerTower();
    if (!bm || !tower) return;
    // This test must come before the flag below. At 500 of 1000 health both conditions hold, and
    // the flag set first would shut the perk out. A tower that starts higher sets the flag at
    // once, so falling below half later does nothing.
    if (tower->curHp <= 0.5f * tower->maxHp && !higherThanHalfTowerHpChange && bm->cdRate != 2) {
        bm->cdRate = 2;
        CountActed("005104009");
    }
    if (tower->curHp >= 0.5f * tower->maxHp) higherThanHalfTowerHpChange = true;
}

void RogueEffectManager::Effect005104010() {
    battle::BattleManager* bm = Battle();
    roster::PortalTower* tower = PlayerTower();
    // The threshold is 70 but the price is 50, so at least 20 is left when the strike is paid for.
    if (!bm || !tower || Effect005104010CD < 10 || bm->cost < 70) return;
    Effect005104010CD = 0;
    const std::vector<CharacterStateManager*> enemies = Enemies();
    // At most ten enemies are hit, the first in list order.
    const size_t n = std::min<size_t>(10, enemies.size());
    std::vector<engine::Ref<CharacterStateManager>> targets(enemies.begin(), enemies.begin() + static_cast<long>(n));
    for (const auto& enemy : targets) {
        if (!enemy) continue;
        Hurt(*enemy, 100, *tower);
        if (enemy) Push(enemy.get(), "005104010");
    }
    bm->cost -= 50;
    CountActed("005104010");
}

void RogueEffectManager::Effect005104011() {
    run::PlayerData* run = run::PlayerData::instance.get();
    battle::BattleManager* bm = Battle();
    if (!run || !bm) return;
    // Rounded up before tripling: 52 credit gives 10.4, then 11, then a bonus of 33. No credit
    // gives no bonus.
    const int bonus = 3 * static_cast<int>(std::ceil(run->credit / 5.0f));
    run->credit += static_cast<float>(bonus);
    // The battle's own tally of gained credit must rise by the same amount as the run's credit.
    bm->gainCredit += static_cast<float>(bonus);
    Push(PlayerTower(), "005104011");
    CountActed("005104011");
}

void RogueEffectManager::Effect005104013(CharacterStateManager* unit) {
    const run::PlayerData* run = run::PlayerData::instance.get();
    if (!unit || !run || !IsPlayer(unit)) return;
    // 150 credit gives 1.5 and rounds to 2, while 250 gives 2.5 and also rounds to 2, so both add
    // 40 attack and 40 shield. At 50 or less the result is 0.
    const float k = std::nearbyint(run->credit / 100.0f);  // halves to the even neighbour
    unit->atk += 20 * k;
    unit->curDef += 20 * k;
    Push(unit, "005104013");
    // A factor of 0 leaves the unit unchanged, so it is not counted as an act.
    if (k != 0) CountActed("005104013");
}

}  // namespace effects
