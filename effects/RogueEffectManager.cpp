/*
 * Runs the owned perks of a battle, some as listeners on the event bus and others on timers
 * advanced each frame. Awake claims the shared Instance, Start counts the helpers and then
 * registers the listeners, and Update drives the timers; an engine that did not get the Instance
 * does neither. Listener conditions are judged once in Register, whereas ownership for the timers
 * is compared with the run each frame. CountActed gathers how often a perk acted, and ActedCount
 * reads it back for reports.
 */
#include "effects/RogueEffectManager.h"

#include <algorithm>
#include <cstring>

#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "battle/BattleTroopIcon.h"
#include "battle/TowerOptionWindow.h"
#include "effects/perks/PerkBuffs.h"
#include "effects/perks/PerkSupport.h"
#include "engine/core/World.h"
#include "events/EventCenter.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "units/Buffs.h"
#include "units/CharacterStateManager.h"
#include "units/EffectPlayers.h"
#include "units/UnitWorld.h"

namespace effects {

using events::EventCenter;
using events::EventType;
using units::CharacterStateManager;

RogueEffectManager::RogueEffectManager()
    : buff005100004(std::make_shared<Buff005100004>()),
      buff005001002(std::make_shared<Buff005001002>()),
      blueShield_(std::make_shared<units::BlueEffectBuff>()) {
    // Each identifier is used as folder and as file name: "001002001" becomes
    // "Prefab/Character/Troop/001002001/001002001".
    for (const char* id : {"001002001", "001002002", "001002003", "001002004", "001002005"})
        redTroops.push_back(std::string("Prefab/Character/Troop/") + id + "/" + id);
}

RogueEffectManager::~RogueEffectManager() = default;

// Claimed here and not in Start, because Start and Update compare themselves with Instance before
// doing anything.
void RogueEffectManager::Awake() {
    if (!Instance) Instance = this;
}

void RogueEffectManager::OnDestroy() {
    // Only the holder clears it, so the end of a silent second engine does not unseat the first.
    if (Instance.get() == this) Instance = nullptr;
}

namespace {

// A perk identifier as a number ("005104003" is 5104003); 0 for anything that is not
// nine digits, as no identifier the steps ask about is.
uint32_t PerkNumber(std::string_view id) {
    if (id.size() != 9) return 0;
    uint32_t n = 0;
    for (const char c : id) {
        if (c < '0' || c > '9') return 0;
        // Nine digits reach 999999999 at most, which fits in 32 bits.
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    return n;
}

// The first entry of the sorted counts not below the number.
template <class Counts>
auto CountOf(Counts& counts, uint32_t n) {
    // The result may be the end or a larger number, so callers compare first with n before using
    // the entry. When n is missing, this is also the place where inserting it keeps the order.
    return std::lower_bound(counts.begin(), counts.end(), n,
                            [](const std::pair<uint32_t, int>& e, uint32_t v) { return e.first < v; });
}

}  // namespace

// Uses the same split as CountActed: nine-digit identifiers in the sorted number table, others in
// the text table. An identifier not counted yet gives 0 and adds no entry.
int RogueEffectManager::ActedCount(std::string_view id) const {
    if (const uint32_t n = PerkNumber(id)) {
        const auto it = CountOf(actedByNumber_, n);
        return it != actedByNumber_.end() && it->first == n ? it->second : 0;
    }
    const auto it = actedByText_.find(id);
    return it == actedByText_.end() ? 0 : it->second;
}

// Adds the entry at the first act. With entries for 5000001 and 5104003, the first act of
// "005004001" finds 5104003, is inserted before it with 0 and is then raised to 1.
void RogueEffectManager::CountActed(std::string_view id) {
    const uint32_t n = PerkNumber(id);
    if (n == 0) {
        const auto it = actedByText_.find(id);
        if (it != actedByText_.end())
            ++it->second;
        else
            actedByText_.emplace(id, 1);
        return;
    }
    auto it = CountOf(actedByNumber_, n);
    // Inserting can invalidate the old position, so the iterator is taken from the result.
    if (it == actedByNumber_.end() || it->first != n) it = actedByNumber_.insert(it, {n, 0});
    ++it->second;
}

// Brings the cached ownership in line with the run's list, or with an empty list when there is no
// run. The caches are rebuilt in order, each from the one before: the text, the packed form, the
// sorted numbers, then the flags of the ticking perks, which ask Owns and so need the numbers
// finished.
void RogueEffectManager::RefreshOwned() {
    static const std::vector<std::string> kNone;
    const run::PlayerData* run = run::PlayerData::instance.get();
    const std::vector<std::string>& ids = run && run->effectIDs ? *run->effectIDs : kNone;
    if (SameAsSeen(ids)) return;  // the same list as last time: the same answers
    ownedSeen_ = ids;
    ownedPacked_.clear();
    // Kept index by index beside ownedSeen_, since SameAsSeen reads both at the same k.
    for (const std::string& id : ownedSeen_) ownedPacked_.push_back(Pack(id));
    ownedNumbers_.clear();
    // Identifiers that are not nine digits drop out here, so Owns answers false for them.
    for (const std::string& id : ownedSeen_)
        if (const uint32_t n = PerkNumber(id)) ownedNumbers_.push_back(n);
    // Owns uses a binary search, and the run's list need not be in ascending order.
    std::sort(ownedNumbers_.begin(), ownedNumbers_.end());
    // Settled once per change of the list, so that Update reads a flag instead of searching for
    // each perk in each frame.
    for (size_t i = 0; i < kTickPerks.size(); ++i) ownsTick_[i] = Owns(kTickPerks[i]);
}

// Squeezes nine characters into two integers so that the comparison in each frame avoids comparing
// text. The added 0x100 keeps tail above 0 for any nine-character identifier: a last character '3'
// (0x33) gives 0x133. A tail of 0 therefore marks another length. The head depends on the
// machine's byte order and serves only for equality.
RogueEffectManager::PackedId RogueEffectManager::Pack(const std::string& id) {
    if (id.size() != 9) return {};
    PackedId packed;
    std::memcpy(&packed.head, id.data(), 8);
    packed.tail = 0x100u | static_cast<unsigned char>(id[8]);
    return packed;
}

// Order counts: the same perks in another order are a change and lead to a rebuild, which does no
// harm.
bool RogueEffectManager::SameAsSeen(const std::vector<std::string>& ids) const {
    if (ids.size() != ownedPacked_.size()) return false;
    for (size_t k = 0; k < ids.size(); ++k) {
        const PackedId packed = Pack(ids[k]);
        // Identifiers of other lengths all pack to the same value, so for them the text itself
        // must decide.
        if (packed != ownedPacked_[k] || (packed.tail == 0 && ids[k] != ownedSeen_[k])) return false;
    }
    return true;
}

bool RogueEffectManager::Owns(std::string_view id) const {
    const uint32_t n = PerkNumber(id);
    // 0 means "not a number" and is turned away before the search.
    return n != 0 && std::binary_search(ownedNumbers_.begin(), ownedNumbers_.end(), n);
}

void RogueEffectManager::CountHelpers() { CountRunHelpers(); }

void RogueEffectManager::Start() {
    if (Instance.get() != this) return;  // a second engine in one scene stays silent
    // Must come before Register, whose conditions read these tallies; at zero, the rows that need
    // helpers would stay out.
    CountHelpers();
    Register();
}

namespace {

using Unit = CharacterStateManager*;

}  // namespace

// The registration table, top to bottom. A row registers when the perk is owned and
// its condition holds; handlers of one event then run in this order.
void RogueEffectManager::Register() {
    // These three adapters, one for each handler signature, build the listener's key from the
    // identifier and the event's number. The number keeps the keys apart when one perk listens to
    // two events, as "005004008" does below.
    auto none = [this](EventType type, const std::string& id, void (RogueEffectManager::*h)()) {
        EventCenter::AddListener<>(type, this, id + "@" + std::to_string(static_cast<int>(type)),
                                   [this, h] { (this->*h)(); });
    };
    auto one = [this](EventType type, const std::string& id, void (RogueEffectManager::*h)(Unit)) {
        EventCenter::AddListener<Unit>(type, this, id + "@" + std::to_string(static_cast<int>(type)),
                                       [this, h](Unit u) { (this->*h)(u); });
    };
    auto pair = [this](EventType type, const std::string& id, void (RogueEffectManager::*h)(Unit, Unit)) {
        EventCenter::AddListener<Unit, Unit>(type, this, id + "@" + std::to_string(static_cast<int>(type)),
                                             [this, h](Unit a, Unit b) { (this->*h)(a, b); });
    };
    // Owns reads the cached list, which has to be filled before the first row asks.
    RefreshOwned();
    const auto owns = [this](const char* id) { return Owns(id); };
    using E = EventType;
    using M = RogueEffectManager;

    if (owns("005004013")) none(E::BattleStart, "005004013", &M::Effect005004013);
    if (owns("005004014")) none(E::BattleStart, "005004014", &M::Effect005004014);
    if (owns("005104007")) none(E::BattleStart, "005104007", &M::Effect005104007);
    if (owns("005004017")) none(E::BattleStart, "005004017", &M::Effect005004017);
    // A bound of 2 means at least three hired units. It is tested once, here, so a tally that
    // changes later neither adds nor removes the listener.
    if (owns("005004001") && blackHelperNum > 2) one(E::TroopIntoBattle, "005004001", &M::Effect005004001);
    if (owns("005004018")) one(E::HelperIntoBattle, "005004018", &M::Effect005004018);
    if (owns("005004002")) one(E::TroopIntoBattle, "005004002", &M::Effect005004002);
    if (owns("005004003") && blueHelperNum > 2) pair(E::TroopGetHurt, "005004003", &M::Effect005004003);
    if (owns("005004004")) pair(E::TroopAtk, "005004004", &M::Effect005004004);
    if (owns("005004005") && blueHelperNum > 2) one(E::TroopIntoBattle, "005004005", &M::Effect005004005);
    if (owns("005004006") && blueHelperNum > 2) none(E::BattleStart, "005004006", &M::Effect005004006);
    if (owns("005004016")) none(E::BattleStart, "005004016", &M::Effect005004016);
    if (owns("005004007")) none(E::BattleStart, "005004007", &M::Effect005004007);
    if (owns("005000001") && blackHelperNum > 2) none(E::BattleStart, "005000001", &M::Effect005000001);
    if (owns("005001001")) one(E::TroopIntoBattle, "005001001", &M::Effect005001001);
    if (owns("005002001") && redHelperNum > 2) pair(E::TroopSacrificed, "005002001", &M::Effect005002001);
    if (owns("005004008")) {
        none(E::BattleStart, "005004008", &M::Effect005004008_battleStart);
        one(E::TroopIntoBattle, "005004008", &M::Effect005004008_intoBattle);
    }
    if (owns("005004009")) {
        none(E::BattleStart, "005004009", &M::Effect005004009_battleStart);
        one(E::TroopIntoBattle, "005004009", &M::Effect005004009_intoBattle);
    }
    if (owns("005100001") && blackHelperNum > 2) none(E::BattleStart, "005100001", &M::Effect005100001);
    if (owns("005204007")) none(E::BattleStart, "005204007", &M::Effect005204007);
    if (owns("005004011")) none(E::BattleStart, "005004011", &M::Effect005004011);
    if (owns("005004012") && redHelperNum > 2) one(E::TroopIntoBattle, "005004012", &M::Effect005004012);
    // DelayLightningAtk sends PTAtkForRogue too, so this row also answers the strikes of the black
    // ground effect.
    if (owns("005000002") && blackHelperNum > 2) one(E::PTAtkForRogue, "005000002", &M::Effect005000002);
    if (owns("005001002") && blueHelperNum > 2) none(E::BattleStart, "005001002", &M::Effect005001002);
    if (owns("005001003")) one(E::TroopIntoBattle, "005001003", &M::Effect005001003);
    if (owns("005002002") && redHelperNum > 2) pair(E::TroopSacrificed, "005002002", &M::Effect005002002);
    if (owns("005004015")) none(E::BattleStart, "005004015", &M::Effect005004015);
    if (owns("005104011")) none(E::EnemyTowerDead, "005104011", &M::Effect005104011);
    if (owns("005100004") && redHelperNum > 4) none(E::BattleStart, "005100004", &M::Effect005100004);
    // Compares slots, not units: two blue slots are enough, however many helpers each holds.
    if (owns("005101003") && blueNum > 1) none(E::GenerateEnemyTroop, "005101003", &M::Effect005101003);
    if (owns("005100005") && blackNum > 1) none(E::GenerateEnemyTroop, "005100005", &M::Effect005100005);
    if (owns("005100003") && blueNum > 1) one(E::PTAtkForRogue, "005100003", &M::Effect005100003);
    if (owns("005104001")) one(E::EnemyTroopDead, "005104001", &M::Effect005104001);
    if (owns("005104002")) none(E::BattleStart, "005104002", &M::Effect005104002);
    if (owns("005104004")) none(E::TowerBossOption, "005104004", &M::Effect005104004);
    if (owns("005104005")) none(E::TowerBossOption, "005104005", &M::Effect005104005);
    if (owns("005104006")) none(E::TowerBossOption, "005104006", &M::Effect005104006);
    if (owns("005101001")) one(E::TroopIntoBattle, "005101001", &M::Effect005101001);
    if (owns("005104013")) one(E::TroopIntoBattle, "005104013", &M::Effect005104013);
    if (owns("005102001") && redHelperNum > 4) pair(E::TroopSacrificed, "005102001", &M::Effect005102001);
    battle::BattleManager* bm = battle::BattleManager::instance.get();
    CharacterStateManager* tower = bm && bm->playerTower ? bm->playerTower.get() : nullptr;
    // This perk and the next put a mark on the player's tower instead of a listener on the bus;
    // their steps run in Update. With no tower at this moment, no mark is set.
    if (owns("005104008") && tower) tower->allEffectID.push_back("005104008");
    if (owns("005104009") && tower) tower->allEffectID.push_back("005104009");
    if (owns("005100002") && blackHelperNum > 2) none(E::BattleStart, "005100002", &M::Effect005100002);
    if (owns("005201001")) pair(E::TroopGetHurt, "005201001", &M::Effect005201001);
    if (owns("005204008")) one(E::EnemyTroopDead, "005204008", &M::Effect005204008);
    if (owns("005204009")) one(E::EnemyTroopDead, "005204009", &M::Effect005204009);
    if (owns("005204001")) {
        const run::PlayerData* run = run::PlayerData::instance.get();
        // One listener for each matching slot, with the slot's index in the key. Two slots of
        // "001002003" with three units each make the handler run twice for one death; a slot with
        // two units adds none.
        for (size_t k = 0; run && run->helperTroopInfoArray && k < run->helperTroopInfoArray->size(); ++k) {
            const auto& slot = (*run->helperTroopInfoArray)[k];
            if (!slot || slot->ID != "001002003" || slot->helperNum <= 2) continue;
            EventCenter::AddListener<Unit>(E::PlayerTroopDead, this, "005204001#" + std::to_string(k),
                                           [this](Unit u) { Effect005204001(u); });
        }
    }
    if (owns("005204002")) {
        const run::PlayerData* run = run::PlayerData::instance.get();
        // A slot counts as filled only when it is set and holds a real identifier; a single empty
        // one keeps the perk out.
        const bool allFilled = run && run->helperTroopInfoArray &&
                               std::all_of(run->helperTroopInfoArray->begin(), run->helperTroopInfoArray->end(),
                                           [](const auto& slot) { return slot && slot->ID != data::kEmptyID; });
        if (allFilled) one(E::TroopIntoBattle, "005204002", &M::Effect005204002);
    }
    // This event carries three arguments, which none of the adapters above takes, so it is
    // registered directly.
    if (owns("005204003"))
        EventCenter::AddListener<Unit, float, std::string>(
            E::PTGetHurt, this, "005204003",
            [this](Unit tower, float amount, std::string atkerID) { Effect005204003(tower, amount, atkerID); });
    if (owns("005200001")) one(E::PTAtkForRogue, "005200001", &M::Effect005200001);
    if (owns("005202001") && redHelperNum > 7) one(E::PlayerTroopDead, "005202001", &M::Effect005202001);
    if (owns("005200002") && blackHelperNum > 7)
        EventCenter::AddListener<Unit, Unit>(E::TroopAtk, this, "BlackGroundEffect", [this](Unit atker, Unit atked) {
            // BlackGroundEffect returns nothing, so its filter is repeated here and the two must
            // stay the same. The act is counted at the attack, 0.2 s before the strike, even if
            // the strike is then skipped because the target is gone.
            if (atker && atked && atker->flag.empty() && atker->HasColour("black")) CountActed("005200002");
            BlackGroundEffect(*this, groundAssets, atker, atked);
        });
    if (owns("005201002") && blueHelperNum > 7)
        EventCenter::AddListener<Unit>(E::TroopIntoBattle, this, "BlueGroundEffect", [this](Unit unit) {
            // BlueGroundEffect does not tell whether it acted, so a changed length of buffList is
            // taken as the sign that it did.
            const size_t before = unit ? unit->buffList.size() : 0;
            BlueGroundEffect(groundAssets, *blueShield_, unit);
            if (unit && unit->buffList.size() != before) CountActed("005201002");
        });
    if (owns("005202002") && redHelperNum > 7)
        EventCenter::AddListener<Unit, Unit>(E::TroopSacrificed, this, "RedGroundEffect",
                                             [this](Unit offed, Unit offer) {
                                                 // The first argument is the sacrificed unit, the one
                                                 // RedGroundEffect calls offer. Swapping the two
                                                 // would raise the believer where the other unit
                                                 // stands.
                                                 if (offed) CountActed("005202002");
                                                 RedGroundEffect(*this, groundAssets, offed, offer);
                                             });
    if (owns("005200003")) none(E::BattleStart, "005200003", &M::Effect005200003);
    if (owns("005201004")) none(E::BattleStart, "005201004", &M::Effect005201004);
    if (owns("005202003")) none(E::BattleStart, "005202003", &M::Effect005202003);
    if (owns("005202004") && redHelperNum > 7) pair(E::TroopSacrificed, "005202004", &M::Effect005202004);
}

// The per-frame tick, in this order; each step only for an owned perk.
void RogueEffectManager::Update() {
    // Without this, a second engine in the scene would run the timed perks a second time.
    if (Instance.get() != this) return;
    battle::BattleManager* bm = battle::BattleManager::instance.get();
    if (!bm) return;
    const float dt = engine::DeltaTime();
    // Picks up perks gained or lost since the last frame, for the timed steps only; the listeners
    // stay as Register left them.
    RefreshOwned();
    if (ownsTick_[TickOf("005104003")]) {
        // Time is added before the step runs, so the step sees a total that includes this frame.
        // The other timers below follow the same order.
        Effect005104003CD += dt;
        Effect005104003();
    }
    if (ownsTick_[TickOf("005204003")]) {
        Effect005204003CD += dt;
        RefreshAllCD();
    }
    if (ownsTick_[TickOf("005104008")]) Effect005104008();
    if (ownsTick_[TickOf("005104009")]) Effect005104009();
    // The helper bound is tested before time is added, so with seven black helpers the timer
    // stands still and with eight it runs.
    if (ownsTick_[TickOf("005204004")] && blackHelperNum > 7) {
        Effect005204004CD += dt;
        Effect005204004();
    }
    if (ownsTick_[TickOf("005204005")] && redHelperNum > 7) {
        Effect005204005CD += dt;
        Effect005204005();
    }
    if (ownsTick_[TickOf("005101002")]) {
        Effect005101002CD += dt;
        Effect005101002();
    }
    if (ownsTick_[TickOf("005201003")] && blueHelperNum > 7) {
        Effect005201003CD += dt;
        Effect005201003();
    }
    if (ownsTick_[TickOf("005002003")] && redHelperNum > 2) {
        Effect005002003CD += dt;
        Effect005002003();
    }
    if (ownsTick_[TickOf("005204006")]) {
        // Time counts only while cost is 70 or more. At 69 the timer keeps its value and goes on
        // from there later, while the step itself is still called in each frame.
        if (bm->cost >= 70) Effect005204006CD += dt;
        Effect005204006();
    }
    if (ownsTick_[TickOf("005104010")]) {
        if (bm->cost >= 70) Effect005104010CD += dt;
        Effect005104010();
    }
}

// ---- shared routines ----

bool RogueEffectManager::CompleteAllCooldowns() {
    // Completes a cooldown by raising cdTime to that troop's own cd, so icons with different
    // cooldowns all end complete. Icons without a troop are passed over; the result is true when
    // at least one icon was set.
    battle::BattleManager* bm = battle::BattleManager::instance.get();
    if (!bm || !bm->BattlePlayerTroopWindow) return false;
    bool any = false;
    for (const auto& icon : bm->BattlePlayerTroopWindow->troopIcons) {
        if (!icon || !icon->thisTroopInfo) continue;
        icon->cdTime = icon->thisTroopInfo->cd;
        any = true;
    }
    return any;
}

void RogueEffectManager::RefreshAllCD() {
    // At 4.9 s nothing happens, at 5.0 s the cooldowns are completed. The timer then goes back to
    // 0 and not down by 5, so at 5.02 s the extra 0.02 s is dropped.
    if (Effect005204003CD < 5) return;
    CompleteAllCooldowns();
    if (CharacterStateManager* tower = units::PlayerTower()) tower->allEffectID.push_back("005204003");
    Effect005204003CD = 0;
    CountActed("005204003");
}

// The UnitRef is held by value because the unit may be gone after half a second, and the tower is
// looked up only then; if either is missing, no damage is dealt. The 60 points and the energy type
// are fixed and do not follow the tower's own attack.
engine::Routine RogueEffectManager::DelayHurt(units::UnitRef unit) {
    co_await engine::Wait(0.5f);
    CharacterStateManager* tower = units::PlayerTower();
    if (!unit || !tower) co_return;
    unit->GetHurt(60, tower->GetID(), units::AtkAndDefType::energy, tower);
}

CharacterStateManager* RogueEffectManager::CallInBoss(const std::string& templatePath) {
    return battle::CallInPlayerBoss(world(), templatePath);
}

// Puts the unit straight into its dead state and sends no TroopSacrificed itself. Animation and
// state change happen even without a battle manager; only the count and the picture need one.
void RogueEffectManager::SacrificeDirectly(CharacterStateManager& unit) {
    battle::BattleManager* bm = battle::BattleManager::instance.get();
    // Instances carry "(Clone)" after the template's name, so the comparison must include it;
    // units with another name play "dead".
    unit.PlayAnimation(unit.unitRoot().name == "001002001(Clone)" ? "sacrifice" : "dead");
    unit.TransitionState(unit.deadState);
    if (!bm) return;
    bm->sacrificeCount += 1;
    bm->ShowSacrificeFX(unit.transform());
}

// An empty path means no picture. An effect without an AtkFX is still placed at the position, only
// not played. With scaleOne the template's own scale gives way to 1.
void RogueEffectManager::PlayAtkFX(const std::string& templatePath, engine::Vec2 at, bool scaleOne) {
    if (templatePath.empty()) return;
    engine::GameObject& fx = world().Instantiate(templatePath);
    if (scaleOne) fx.transform().SetLocalScale({1, 1});
    fx.transform().SetPosition(at);
    if (auto* player = fx.GetComponent<units::AtkFX>()) player->PlayFx();
}

void InstallRogueEffects() {
    // A second hook would put two engines into each scene, so only the first call registers one.
    static bool added = false;
    if (added) return;
    added = true;
    battle::AddBattleSceneHook([](engine::World& world, battle::BattleSceneParts& parts) {
        engine::GameObject& object = world.CreateObject("RogueEffectManager");
        auto& manager = object.AddComponent<RogueEffectManager>();
        // The same container serves the perks' own units and the ground effects they switch on.
        manager.PlayerTroops = parts.playerTroops;
        manager.groundAssets.playerTroops = parts.playerTroops;
        // The tower's extra shots of "005000002": index 1 and 2 are used.
        for (int k = 0; k < 3; ++k) {
            // The shots are created as children of the engine's object and kept inactive, so they
            // are ready before the perk first needs them.
            engine::GameObject& shot = world.Instantiate(manager.groundAssets.lightningAtkFX, &object);
            shot.SetActive(false);
            // An entry is added even when a shot has no AtkFX, so the indices stay 0 to 2.
            manager.ptAtkFXList.emplace_back(shot.GetComponent<units::AtkFX>());
        }
    });
}

}  // namespace effects
