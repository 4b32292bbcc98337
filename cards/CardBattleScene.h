#pragma once
// The card battle "H-CardBattleScence": the run's cards are dealt into a hand and
// played onto five field positions of the player's half, where they become units
// that fight the enemy line of the current level. No battle controller runs here:
// the units fight on their own, and the field decides the end.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Widgets.h"

namespace engine {
class World;
}
namespace battle {
class CharacterPos;
}

namespace cards {

class CardBattleManager;
class CharacterCard;

inline constexpr const char* kCardBattleScene = "H-CardBattleScence";

// Watches the field: won when every enemy has fallen, lost when the enemy still
// stands and the player has nothing left (no living unit, no card in the hand, no
// draw left). Also holds the draw button's count.
class CardBattleField : public engine::Component {
public:
    enum class Outcome { Running, Won, Lost };
    static constexpr int kDrawsPerBattle = 8;
    static constexpr int kEnemySlots = 4;

    engine::Ref<CardBattleManager> manager;
    engine::Ref<engine::GameObject> playerTroops;
    engine::Ref<engine::GameObject> enemyTroops;
    std::vector<std::string> enemyLine;  // troop identifiers of the enemy units, placed at the start
    std::vector<engine::Vec2> enemyPos;  // their lane positions
    std::vector<engine::Ref<battle::CharacterPos>> positions;
    engine::Ref<engine::UIText> drawLabel;
    engine::Ref<engine::UIText> pileLabel;
    engine::Ref<engine::GameObject> winWindow;
    engine::Ref<engine::GameObject> loseWindow;
    int drawsLeft = kDrawsPerBattle;

    void Start() override;
    void Update() override;
    // The draw button: one card, while draws are left and the battle runs.
    bool TryDraw();

    Outcome outcome() const { return outcome_; }
    int EnemiesLeft() const;
    int PlayerUnitsLeft() const;
    int enemiesPlaced() const { return placed_; }

private:
    void PlaceEnemies();
    void ShowLabels();
    Outcome outcome_ = Outcome::Running;
    int placed_ = 0;
};

// A press on the empty field (no card, no position, no button) puts a picked-up
// card back into the hand.
class HandBackdrop : public engine::Component, public engine::IPointerDownHandler {
public:
    void OnPointerDown(const engine::PointerEventData&) override;
};

// What the result window's "继续" does (the scene flow sets it); without one the
// card battle starts again.
using CardBattleEndHandler = std::function<void(engine::World&, bool won)>;
void SetCardBattleEndHandler(CardBattleEndHandler handler);

struct CardBattleSceneParts {
    CardBattleManager* manager = nullptr;
    CardBattleField* field = nullptr;
    engine::Button* drawButton = nullptr;
    std::vector<battle::CharacterPos*> positions;
};

// Registers "H-CardBattleScence" with its builder.
void RegisterCardBattleScene(engine::World& world);
CardBattleSceneParts BuildCardBattleScene(engine::World& world);

// The card template: one troop card with its face and select button under `parent`.
CharacterCard& MakeCharacterCard(engine::World& world, engine::GameObject& parent);

// The enemy line of a level: the troops of its enemy groups in order, at most
// `count`. An unknown level is an error naming it.
std::vector<std::string> EnemyLineOf(const std::string& levelId, int count);

// Starts straight into a card battle: loads the registry and creates the run state
// when they are missing (as the opening scene would), takes `levelId` (when given)
// as the run's current level, and loads the scene now.
void StartCardBattleDirect(engine::World& world, const std::string& levelId = "");

}  // namespace cards
