#pragma once
// The codex of the main menu: every troop type the player has met, with its numbers,
// types, skills and the troop itself playing each skill, and the whole perk catalogue.
// A troop not met yet shows only its silhouette.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Keys.h"

namespace engine {
class Button;
class GameObject;
class ScrollList;
class UIImage;
class UIText;
class World;
}  // namespace engine

namespace campaign {

class SkillPreview;

// How well the player knows a troop type, from what the profile saves: unlocked for good
// (its troop record), or on the enemy list of a story level open to the player (whose
// preparation window already shows it), or not at all.
enum class CodexMet { NotMet, Enemy, Unlocked };
CodexMet MetState(const std::string& troopID);

// The troop types of the codex: each faction's five troops and its boss, faction by
// faction, the boss last (towers and summoned units are no troop types of their own).
std::vector<std::string> CodexTroopIDs();

// One skill of the described troop: a button that plays it in the preview.
struct CodexSkillRow {
    engine::Ref<engine::GameObject> row;
    engine::Ref<engine::UIText> name, des, state;
    engine::Ref<engine::UIImage> mark;  // the frame of the skill playing
};

class CodexWindow : public engine::Component, public engine::IKeyDownHandler {
public:
    std::vector<std::string> troopIDs;  // in the order of the pages
    int shownTroop = 0;                 // the page: index into troopIDs
    int shownSkill = 0;                 // the skill playing in the preview

    // Troops page and perks page, the tabs' marks.
    engine::Ref<engine::GameObject> troopsPage, perksPage, troopsMark, perksMark;
    std::vector<engine::Ref<engine::GameObject>> tiles;  // one per troop type, named by its identifier
    engine::Ref<engine::UIText> metCount;
    // The description of the shown troop.
    engine::Ref<engine::UIImage> portrait;
    engine::Ref<engine::GameObject> portraitLock;  // the "?" over a troop not met
    engine::Ref<engine::UIText> name, state, faction, atkType, defType, pageText;
    engine::Ref<engine::UIImage> atkBadge, defBadge;  // the types' colours
    engine::Ref<engine::GameObject> knownPart, unknownPart;
    std::vector<engine::Ref<engine::UIText>> numbers;  // atk, hp, def, speed, atkInterval, cost, cd, price
    std::vector<CodexSkillRow> skillRows;
    engine::Ref<SkillPreview> preview;
    engine::Ref<engine::ScrollList> perkList;

    // Opens on the troops page at the first troop, what is met read again.
    void Open();
    void Close();
    void ShowTroopsPage();
    void ShowPerksPage();
    void ShowTroop(int index);
    void NextTroop() { ShowTroop(shownTroop + 1); }
    void PreviousTroop() { ShowTroop(shownTroop - 1); }
    // Plays skill k of the shown troop in the preview.
    void PlaySkill(int k);
    // A perk page up (-1) or down (+1).
    void ScrollPerks(int pages);

    // Esc closes; the arrow keys page through the troops.
    bool OnKeyDown(const engine::KeyEvent& e) override;

private:
    void RefreshTiles();
};

// Builds the codex (hidden) under the menu's canvas.
CodexWindow& BuildCodexWindow(engine::World& world, engine::GameObject& canvas);

}  // namespace campaign
