#pragma once
// The perk engine of the battle scene. When the scene starts it counts the hired
// helpers by colour and, for each owned perk whose condition holds, attaches one
// handler to one event of the bus, in a fixed order (handlers of one event run in the
// order they were added, and several perks rely on it). Every frame it ticks the perks
// that work on a clock. What each perk does is written in effects/perks/.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Records.h"
#include "effects/GroundEffectRoutines.h"
#include "effects/HelperTally.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "units/UnitList.h"

namespace units {
class AtkFX;
class BlueEffectBuff;
class CharacterStateManager;
}  // namespace units
namespace battle {
class BattleManager;
class BattleTroopIcon;
}  // namespace battle

namespace effects {

class Buff005001002;
class Buff005100004;

class RogueEffectManager : public engine::Component, public HelperTally {
public:
    RogueEffectManager();
    ~RogueEffectManager() override;

    // The scene's perk engine; false outside battle scenes.
    static inline engine::Ref<RogueEffectManager> Instance;

    // ---- fields, in the game's order (scene settings where a template path) ----
    // (the helper tallies come from HelperTally)
    float Effect005104003CD = 0;
    std::string Effect005104003FX = "Prefab/Effect/ClearEnemyFX";    // an AtkFX
    std::string Effect005104004FX = "Prefab/Effect/LightningAtkFX";  // an AtkFX
    std::string Effect005204001FX = "Prefab/Effect/BBFallFX";
    engine::Ref<engine::GameObject> PlayerTroops;
    float Effect005204003CD = 0;
    std::string deathSup = "Prefab/Character/Troop/001002001/001002001";
    data::Ptr<data::TroopInfo> BigTroopInfo = std::make_shared<data::TroopInfo>();
    data::Ptr<data::TroopInfo> SmallTroopInfo = std::make_shared<data::TroopInfo>();
    data::List<data::TroopInfo> blacktroops, bluetroops, redtroops;
    bool lowerThanMaxTowerHp = false;
    // Scene setting: false, so that "005104009" acts in a battle the tower begins at or
    // below half health (with true it could never act).
    bool higherThanHalfTowerHpChange = false;
    std::string Effect005204004FX = "Prefab/Effect/HugeLightningFX";
    float Effect005204004CD = 0, Effect005204005CD = 0;
    std::vector<std::string> redTroops;                  // red troop templates drawn by "005204005"
    GroundEffectAssets groundAssets;                     // lightningAtkFX, blueShieldFX, crazyBeliever, playerTroops
    std::string sacrificeFX;                             // not used
    engine::Ref<engine::GameObject> CBContainer;         // not used
    std::vector<engine::Ref<units::AtkFX>> ptAtkFXList;  // the tower's extra shots, index 1 and 2
    std::shared_ptr<Buff005100004> buff005100004;
    std::string StormTeam = "Prefab/Character/Troop/001000000/001000000";
    std::string AncientMachine = "Prefab/Character/Troop/001001000/001001000";
    std::string DeathGod = "Prefab/Character/Troop/001002000/001002000";
    std::shared_ptr<Buff005001002> buff005001002;
    float Effect005101002CD = 0, Effect005201003CD = 0;
    float Effect005002003CD = 5;  // its first attempt comes at once
    int Effect005202004Count = 0;
    float Effect005204006CD = 0, Effect005104010CD = 0;
    std::string UAV = "Prefab/Character/Troop/001001005/001001005";
    std::string StormMaster = "Prefab/Character/Troop/001000005/001000005";

    // How many times each owned perk acted in this battle (a handler or tick that
    // changed something); 0 for a perk that never acted.
    int ActedCount(std::string_view id) const;
    void CountActed(std::string_view id);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- shared routines ----
    void RefreshAllCD();
    engine::Routine DelayHurt(units::UnitRef unit);
    // A boss of the player's side at (-640, -125) under the player's units.
    units::CharacterStateManager* CallInBoss(const std::string& templatePath);
    // The direct sacrifice of "005204005".
    void SacrificeDirectly(units::CharacterStateManager& unit);

private:
    // ---- the handlers, one per perk (effects/perks/) ----
    // rare
    void Effect005000001();
    void Effect005000002(units::CharacterStateManager* target);
    void Effect005001001(units::CharacterStateManager* unit);
    void Effect005001002();
    void Effect005001003(units::CharacterStateManager* unit);
    void Effect005002001(units::CharacterStateManager* offed, units::CharacterStateManager* offer);
    void Effect005002002(units::CharacterStateManager* offed, units::CharacterStateManager* offer);
    void Effect005002003();
    void Effect005004001(units::CharacterStateManager* unit);
    void Effect005004002(units::CharacterStateManager* unit);
    void Effect005004003(units::CharacterStateManager* hurt, units::CharacterStateManager* atker);
    void Effect005004004(units::CharacterStateManager* atker, units::CharacterStateManager* target);
    void Effect005004005(units::CharacterStateManager* unit);
    void Effect005004006();
    void Effect005004007();
    void Effect005004008_battleStart();
    void Effect005004008_intoBattle(units::CharacterStateManager* unit);
    void Effect005004009_battleStart();
    void Effect005004009_intoBattle(units::CharacterStateManager* unit);
    void Effect005004011();
    void Effect005004012(units::CharacterStateManager* unit);
    void Effect005004013();
    void Effect005004014();
    void Effect005004015();
    void Effect005004016();
    void Effect005004017();
    void Effect005004018(units::CharacterStateManager* unit);
    // epic
    void Effect005100001();
    void Effect005100002();
    void Effect005100003(units::CharacterStateManager* target);
    void Effect005100004();
    void Effect005100005();
    void Effect005101001(units::CharacterStateManager* unit);
    void Effect005101002();
    void Effect005101003();
    void Effect005102001(units::CharacterStateManager* offed, units::CharacterStateManager* offer);
    void Effect005104001(units::CharacterStateManager* dead);
    void Effect005104002();
    void Effect005104003();
    void Effect005104004();
    void Effect005104005();
    void Effect005104006();
    void Effect005104007();
    void Effect005104008();
    void Effect005104009();
    void Effect005104010();
    void Effect005104011();
    void Effect005104013(units::CharacterStateManager* unit);
    // legendary
    void Effect005200001(units::CharacterStateManager* target);
    void Effect005200003();
    void Effect005201001(units::CharacterStateManager* hurt, units::CharacterStateManager* atker);
    void Effect005201003();
    void Effect005201004();
    void Effect005202001(units::CharacterStateManager* dead);
    void Effect005202003();
    void Effect005202004(units::CharacterStateManager* offed, units::CharacterStateManager* offer);
    void Effect005204001(units::CharacterStateManager* dead);
    void Effect005204002(units::CharacterStateManager* unit);
    void Effect005204003(units::CharacterStateManager* tower, float amount, std::string atkerID);
    void Effect005204004();
    void Effect005204005();
    void Effect005204006();
    void Effect005204007();
    void Effect005204008(units::CharacterStateManager* dead);
    void Effect005204009(units::CharacterStateManager* dead);

    // ---- what the handlers share ----
    void CountHelpers();
    void Register();
    // Whether the run owns the perk, as of the last RefreshOwned (at registration and
    // at the top of every tick).
    bool Owns(std::string_view id) const;
    void RefreshOwned();
    // Calls in one unit from a template for every wave ("005100005", "005101003").
    void CallInWaveUnits(const std::string& templatePath, const std::string& id);
    // The colour lists of "005204007" / "005004011", then the discount on `cd` or `cost`.
    void DiscountByColour(bool onCost);
    // Every roster icon's cooldown completed.
    bool CompleteAllCooldowns();
    void PlayAtkFX(const std::string& templatePath, engine::Vec2 at, bool scaleOne);

    std::shared_ptr<units::BlueEffectBuff> blueShield_;  // the prototype of "005201002"'s shields
    // The acted counts by perk number (PerkNumber), sorted, and of any identifier that is
    // no number by its text. (Perks count as they act, some on most frames: no string is
    // made and none compared for that.)
    std::vector<std::pair<uint32_t, int>> actedByNumber_;
    std::map<std::string, int, std::less<>> actedByText_;
    // The run's perk list as last seen, and its identifiers as sorted numbers for Owns:
    // the per-frame steps ask about a dozen perks every frame.
    std::vector<std::string> ownedSeen_;
    std::vector<uint32_t> ownedNumbers_;
    // The list as last seen once more, each nine-letter identifier in two words (`tail`
    // 0 for any other, which is compared as text): every frame compares the run's list
    // with it, and a packed copy is read in one pass with no look at the old strings.
    struct PackedId {
        uint64_t head = 0;  // the first eight letters
        uint32_t tail = 0;  // the ninth, with a bit set
        bool operator==(const PackedId&) const = default;
    };
    std::vector<PackedId> ownedPacked_;
    static PackedId Pack(const std::string& id);
    bool SameAsSeen(const std::vector<std::string>& ids) const;
    // The perks the per-frame tick asks about, in its order, and which of them the run
    // owns: worked out when the run's list changes, not asked again on every frame.
    static constexpr std::array<std::string_view, 11> kTickPerks = {"005104003", "005204003", "005104008", "005104009",
                                                                    "005204004", "005204005", "005101002", "005201003",
                                                                    "005002003", "005204006", "005104010"};
    static consteval size_t TickOf(std::string_view id) {
        for (size_t i = 0; i < kTickPerks.size(); ++i)
            if (kTickPerks[i] == id) return i;
        throw "not a perk of the tick";  // not a constant: the build stops here
    }
    std::array<bool, kTickPerks.size()> ownsTick_{};
};

// The perk engine in every battle scene built from now on (adds its scene hook once).
void InstallRogueEffects();

}  // namespace effects
