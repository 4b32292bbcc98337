/*
 * Builds a full-screen window with two pages, a troop grid beside a detail panel and a perk
 * catalogue, and fills it from the shared game data. BuildCodexWindow creates the widget tree once
 * and hidden, and the page builders store Refs to the widgets in the CodexWindow. Open then works
 * out afresh what is met and writes it into those widgets through RefreshTiles and ShowTroop.
 * Tiles, page buttons and the left and right keys lead back to ShowTroop, which ends by starting
 * the troop's first skill. troopIDs, tiles and shownTroop share one index, so their order must
 * stay the same.
 */
#include "campaign/Codex.h"

#include <algorithm>
#include <charconv>

#include "battle/BattleRules.h"
#include "campaign/CampaignUi.h"
#include "campaign/PerkWindows.h"
#include "campaign/SkillPreview.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "presentation/LocalText.h"

namespace campaign {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

const char* const kTable = "CodexTable";
constexpr Color kTileBack{0.14f, 0.16f, 0.23f, 1};
constexpr Color kSilhouette{0, 0, 0, 0.85f};
constexpr Color kMetEnemyColour{1, 0.6f, 0.55f, 1};
constexpr Color kUnlockedColour{0.55f, 0.9f, 0.55f, 1};
constexpr Color kChipColour{0.6f, 0.62f, 0.68f, 1};
constexpr float kTileStep = 124;

// For captions whose key stays fixed once built; texts that change key from troop to troop go
// through Follow.
Caption Codex(const std::string& key) { return Local(kTable, key); }

// The text follows entry `key` of the codex's table from now on.
void Follow(engine::UIText& text, const std::string& key) {
    // The same text is pointed at new entries again and again, so a LocalText already there is
    // reused instead of stacking a second one.
    auto* local = text.gameObject().GetComponent<presentation::LocalText>();
    if (!local) local = &text.gameObject().AddComponent<presentation::LocalText>();
    // ShowType and ShowTroop switch the component off when they write raw record text, so it has
    // to be switched on again here.
    local->SetEnabled(true);
    local->SetEntry(kTable, key);
    text.text = Tr(kTable, key);
}

// Any colour other than black and blue counts as red, so the result stays within 0 to 2.
// BuildTroopsPage relies on that range to index its three column counters, and FactionKey and
// FactionColour fall back to red in the same way.
int FactionRow(const std::string& color) { return color == "black" ? 0 : color == "blue" ? 1 : 2; }
const char* FactionKey(const std::string& color) {
    return color == "black" ? "Codex_Black" : color == "blue" ? "Codex_Blue" : "Codex_Red";
}
Color FactionColour(const std::string& color) {
    if (color == "black") return {0.8f, 0.8f, 0.86f, 1};
    if (color == "blue") return {0.45f, 0.7f, 1, 1};
    return {1, 0.45f, 0.4f, 1};
}
// The type names of the records, in the language chosen.
const char* TypeKey(const std::string& type) {
    // These are the literal type values of the troop records, compared byte for byte. Any other
    // value gives nullptr, and ShowType then shows the record's own word.
    if (type == "轻型") return "Codex_TypeLight";
    if (type == "重型") return "Codex_TypeHeavy";
    if (type == "能量") return "Codex_TypeEnergy";
    return nullptr;
}
// A type as a badge in the type's colour ("轻型" green, "重型" red, "能量" blue): the pure
// colours read well as a background, less so as letters on the dark panel.
void ShowType(engine::UIImage& badge, engine::UIText& text, const std::string& type) {
    if (const char* key = TypeKey(type)) {
        Follow(text, key);
    } else {
        // A LocalText left on from an earlier troop would still hold that troop's entry and could
        // write over the raw type set below.
        if (auto* local = text.gameObject().GetComponent<presentation::LocalText>()) local->SetEnabled(false);
        text.text = type;
    }
    badge.color = TypeColour(type, kChipColour);
    text.color = type == "轻型" ? Color{0, 0, 0, 1} : Color::White();
}
// The troop's number in its faction: 1 to 5, the boss 0; -1 for no number.
int TroopNumber(const std::string& id) {
    int n = -1;
    // Takes exactly nine characters and reads the last three as a decimal number. The parse must
    // end at the ninth character, so an ending of "003" gives 3 and "000" gives 0, while "01x"
    // stops early and gives -1.
    if (id.size() != 9 || std::from_chars(id.data() + 6, id.data() + 9, n).ptr != id.data() + 9) return -1;
    return n;
}

const data::TroopInfo* Troop(const std::string& id) {
    // The lookup can miss, or find an entry whose pointer is null, and both come back as nullptr.
    // The result is borrowed from the game data, so callers read it and do not own it.
    const auto* found = data::GameData::troopIDToInfo.find(id);
    return found && *found ? found->get() : nullptr;
}

// One troop type's tile of the grid: the icon, shaded to a silhouette while not met.
GameObject& BuildTile(World& world, GameObject& grid, const std::string& id, Vec2 at, engine::Ref<CodexWindow> window,
                      int index) {
    engine::Button& button = TextButton(world, grid, id, at, {114, 114}, "", 20, kTileBack);
    GameObject& tile = button.gameObject();
    // RefreshTiles and ShowTroop look these children up by the names "Icon", "Lock" and "Mark" and
    // use the result unchecked, so a rename here has to be made there too.
    Image(world, tile, "Icon", {0, 0}, {100, 100}, Color::White(), Troop(id) ? Troop(id)->iconPath : "");
    Text(world, tile, "Lock", {0, 0}, "?", 52, {0.75f, 0.78f, 0.85f, 0.9f}, {100, 100});
    Image(world, tile, "Mark", {0, -64}, {110, 6}, kGoldColour).gameObject().SetActive(false);
    // The index is captured by value and must be the troop's place in troopIDs, since ShowTroop
    // takes it as a page number.
    button.onClick.AddListener([window, index] {
        if (window) window->ShowTroop(index);
    });
    return tile;
}

// The label sits 22 above the given point and the value 12 below it, so a cell at y 82 has its
// label at 104 and its value at 70. The value starts empty, and the returned text is what
// ShowTroop fills in.
engine::UIText& Number(World& world, GameObject& parent, const std::string& key, Vec2 at) {
    Text(world, parent, key + "Label", {at.x, at.y + 22}, Codex(key), 20, kDimColour, {230, 30},
         engine::TextAlign::Left);
    return Text(world, parent, key, {at.x, at.y - 12}, "", 30, Color::White(), {230, 40}, engine::TextAlign::Left);
}

}  // namespace

// Ownership is tested first, so a troop that is both unlocked and fought as an enemy reports
// Unlocked. Nothing is cached: each call for a troop not unlocked walks the levels again until one
// matches.
CodexMet MetState(const std::string& troopID) {
    const data::TroopInfo* troop = Troop(troopID);
    if (troop && troop->locked == 0) return CodexMet::Unlocked;
    for (const auto& level : data::GameData::AllLevelInfoList) {
        // Levels still closed are passed over, so their enemies do not count as met.
        if (!level || !level->ifUnlocked) continue;
        if (const auto& shown = level->EnemyTroopIDList;
            shown && std::find(shown->begin(), shown->end(), troopID) != shown->end())
            return CodexMet::Enemy;
        // The level's enemy groups are searched as well as its listed enemies, so a troop that
        // appears only in a group still counts as met.
        if (level->LevelEnemys)
            for (const auto& group : level->LevelEnemys->levelEnemys)
                if (group &&
                    std::find(group->enemyIds.begin(), group->enemyIds.end(), troopID) != group->enemyIds.end())
                    return CodexMet::Enemy;
    }
    return CodexMet::NotMet;
}

// Keeps records with a troop identifier that is neither tower nor summon and whose number is 0 to
// 5, then sorts them. The result fixes the order of both the tiles and the pages.
std::vector<std::string> CodexTroopIDs() {
    std::vector<std::string> ids;
    for (const auto& t : data::GameData::troopInfoList)
        if (t && data::IsTroopID(t->ID) && !data::IsTowerID(t->ID) && !data::IsSummonID(t->ID) &&
            TroopNumber(t->ID) >= 0 && TroopNumber(t->ID) <= 5)
            ids.push_back(t->ID);
    const auto key = [](const std::string& id) {
        const int n = TroopNumber(id);
        // The boss has number 0 and is moved to 6 so that it sorts last in its faction: the blue
        // boss becomes (1, 6), after blue troop 5 at (1, 5) and before red troop 1 at (2, 1).
        // Troop(id) is used unchecked, so each listed record must also be in troopIDToInfo.
        return std::pair{FactionRow(Troop(id)->color), n == 0 ? 6 : n};
    };
    std::stable_sort(ids.begin(), ids.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    return ids;
}

// ---- CodexWindow ----

void CodexWindow::Open() {
    gameObject().SetActive(true);
    // Progress can change while the window is hidden, so the silhouettes and the count are worked
    // out anew at each opening.
    RefreshTiles();
    ShowTroopsPage();
    ShowTroop(0);
}

void CodexWindow::Close() { gameObject().SetActive(false); }

void CodexWindow::ShowTroopsPage() {
    if (troopsPage) troopsPage->SetActive(true);
    if (perksPage) perksPage->SetActive(false);
    if (troopsMark) troopsMark->SetActive(true);
    if (perksMark) perksMark->SetActive(false);
}

void CodexWindow::ShowPerksPage() {
    if (troopsPage) troopsPage->SetActive(false);
    if (perksPage) perksPage->SetActive(true);
    if (troopsMark) troopsMark->SetActive(false);
    if (perksMark) perksMark->SetActive(true);
    // The catalogue starts from the top each time the tab is chosen, whatever the last scroll
    // position.
    if (perkList) perkList->SetScrollOffset(0);
}

void CodexWindow::RefreshTiles() {
    int met = 0;
    // Stops at the shorter of the two lists, as tile i stands for troop i. An empty Ref is skipped
    // and adds nothing to the count, while the total shown is still the full number of troops.
    for (size_t i = 0; i < tiles.size() && i < troopIDs.size(); ++i) {
        if (!tiles[i]) continue;
        const bool known = MetState(troopIDs[i]) != CodexMet::NotMet;
        met += known ? 1 : 0;
        if (auto* icon = tiles[i]->Find("Icon")->GetComponent<engine::UIImage>())
            icon->color = known ? Color::White() : kSilhouette;
        tiles[i]->Find("Lock")->SetActive(!known);
    }
    if (metCount) metCount->text = std::to_string(met) + " / " + std::to_string(troopIDs.size());
}

void CodexWindow::ShowTroop(int index) {
    // With no troops the modulo below would divide by zero.
    if (troopIDs.empty()) return;
    const int n = static_cast<int>(troopIDs.size());
    // In C++ the remainder of a negative number is negative, hence the added n. With 18 troops,
    // index -1 gives -1, then 17, the last page; index 18 gives 0, the first.
    shownTroop = ((index % n) + n) % n;  // the pages go round
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i]) tiles[i]->Find("Mark")->SetActive(static_cast<int>(i) == shownTroop);
    if (pageText) pageText->text = std::to_string(shownTroop + 1) + " / " + std::to_string(n);
    const std::string& id = troopIDs[static_cast<size_t>(shownTroop)];
    const data::TroopInfo* troop = Troop(id);
    const CodexMet met = MetState(id);
    // A troop without a record counts as unknown even if a level lists it. Past the early return
    // below, troop is therefore never null and is used without further checks.
    const bool known = troop && met != CodexMet::NotMet;
    if (knownPart) knownPart->SetActive(known);
    if (unknownPart) unknownPart->SetActive(!known);
    if (portrait) {
        portrait->image = troop ? troop->iconPath : "";
        portrait->color = known ? Color::White() : kSilhouette;
    }
    if (portraitLock) portraitLock->SetActive(!known);
    if (faction && troop) {
        Follow(*faction, FactionKey(troop->color));
        faction->color = FactionColour(troop->color);
    }
    // An unknown troop gets placeholder texts and no preview. The numbers and skill rows keep the
    // last troop's values, which stay out of sight because knownPart is hidden.
    if (!known) {
        if (name) Follow(*name, "Codex_Unknown");
        if (state) {
            Follow(*state, "Codex_NotMet");
            state->color = kDimColour;
        }
        if (preview) preview->gameObject().SetActive(false);
        return;
    }
    if (name) {
        // Names come straight from the record, not from the text table. The LocalText that Follow
        // may have left here for an unknown troop must be off, or it could put its own entry back.
        if (auto* local = name->gameObject().GetComponent<presentation::LocalText>()) local->SetEnabled(false);
        name->text = troop->name;
    }
    if (state) {
        Follow(*state, met == CodexMet::Unlocked ? "Codex_Unlocked" : "Codex_MetEnemy");
        state->color = met == CodexMet::Unlocked ? kUnlockedColour : kMetEnemyColour;
    }
    if (atkType && atkBadge) ShowType(*atkBadge, *atkType, troop->atkType);
    if (defType && defBadge) ShowType(*defBadge, *defType, troop->defType);
    using battle::ShortestDecimal;
    // The order has to match the keys array in BuildTroopsPage, because values and cells are
    // paired by position alone.
    const std::string values[] = {ShortestDecimal(troop->atk),         ShortestDecimal(troop->hp),
                                  ShortestDecimal(troop->def),         ShortestDecimal(troop->speed),
                                  ShortestDecimal(troop->atkInterval), ShortestDecimal(troop->cost),
                                  ShortestDecimal(troop->cd),          std::to_string(troop->price)};
    for (size_t k = 0; k < numbers.size() && k < std::size(values); ++k)
        if (numbers[k]) numbers[k]->text = values[k];
    const auto* found = data::GameData::troopIDToSkillInfoList.find(id);
    // A troop without a skill list is treated as having an empty one, so the loop below hides each
    // row instead of leaving the last troop's skills on show.
    const data::List<data::SkillInfo> skills = found && *found ? **found : data::List<data::SkillInfo>{};
    for (size_t k = 0; k < skillRows.size(); ++k) {
        CodexSkillRow& row = skillRows[k];
        const bool has = k < skills.size() && skills[k];
        if (row.row) row.row->SetActive(has);
        if (!has) continue;
        if (row.name) row.name->text = skills[k]->name;
        if (row.des) row.des->text = skills[k]->skillDes;
        if (row.state) {
            Follow(*row.state, skills[k]->locked == 0 ? "Codex_SkillOpen" : "Codex_SkillLocked");
            row.state->color = skills[k]->locked == 0 ? kUnlockedColour : kDimColour;
        }
    }
    // The preview is switched on before PlaySkill hands it a skill. For a troop with no skills it
    // is hidden, and PlaySkill(0) returns at its range check.
    if (preview) preview->gameObject().SetActive(!skills.empty());
    PlaySkill(0);
}

// Works on the troop ShowTroop last selected, so shownTroop must already be a valid index. A troop
// not met, a missing list or a k outside the list leaves the current skill, the marks and the
// preview as they were.
void CodexWindow::PlaySkill(int k) {
    if (troopIDs.empty()) return;
    const std::string& id = troopIDs[static_cast<size_t>(shownTroop)];
    if (MetState(id) == CodexMet::NotMet) return;
    const auto* found = data::GameData::troopIDToSkillInfoList.find(id);
    if (!found || !*found || k < 0 || k >= static_cast<int>((*found)->size())) return;
    shownSkill = k;
    for (size_t r = 0; r < skillRows.size(); ++r)
        if (skillRows[r].mark) skillRows[r].mark->gameObject().SetActive(static_cast<int>(r) == k);
    if (preview) preview->Show(id, (**found)[static_cast<size_t>(k)]->ID);
}

void CodexWindow::ScrollPerks(int pages) {
    // One step is 80 percent of the visible height, so a fifth of the old view stays on screen to
    // keep the reader's place: a list 500 high moves by 400.
    if (perkList) perkList->SetScrollOffset(perkList->scrollOffset() + pages * perkList->size.y * 0.8f);
}

bool CodexWindow::OnKeyDown(const engine::KeyEvent& e) {
    if (e.key == engine::Key::Escape) {
        Close();
        return true;
    }
    // The visible page decides which arrows work: left and right turn troops on one page, up and
    // down scroll on the other.
    const bool onTroops = troopsPage && troopsPage->activeSelf();
    if (onTroops && e.key == engine::Key::Right) NextTroop();
    if (onTroops && e.key == engine::Key::Left) PreviousTroop();
    if (!onTroops && e.key == engine::Key::Down) ScrollPerks(1);
    if (!onTroops && e.key == engine::Key::Up) ScrollPerks(-1);
    return true;  // the menu below does not hear the keys while the codex is open
}

// ---- the window ----

namespace {

void BuildTroopsPage(World& world, GameObject& page, CodexWindow& window) {
    engine::Ref<CodexWindow> ref(&window);
    // The grid: a row per faction, its boss last.
    GameObject& grid = Node(world, &page, "Grid", {-545, 0});
    Image(world, grid, "Back", {0, -45}, {780, 880}, {0.09f, 0.1f, 0.15f, 1});
    // The list is stored before the tiles are made, and the loop adds exactly one tile per entry,
    // so tiles[i] always belongs to troopIDs[i].
    window.troopIDs = CodexTroopIDs();
    // Counts the tiles already placed in each faction's row. The third blue tile, for example, has
    // column 2 and row 1 and lands at x -310 + 248 = -62, y 230 - 250 = -20.
    std::vector<int> column(3, 0);
    for (size_t i = 0; i < window.troopIDs.size(); ++i) {
        const std::string& id = window.troopIDs[i];
        const data::TroopInfo* troop = Troop(id);
        const int row = FactionRow(troop->color);
        const Vec2 at{-310 + kTileStep * static_cast<float>(column[static_cast<size_t>(row)]++),
                      230 - 250 * static_cast<float>(row)};
        window.tiles.emplace_back(&BuildTile(world, grid, id, at, ref, static_cast<int>(i)));
    }
    for (const char* color : {"black", "blue", "red"}) {
        const int row = FactionRow(color);
        // The headings step down by the same 250 as the tiles, which keeps each one 88 above the
        // centres of its own row.
        Text(world, grid, std::string("Row_") + color, {0, 318 - 250 * static_cast<float>(row)},
             Codex(FactionKey(color)), 28, FactionColour(color), {730, 40}, engine::TextAlign::Left);
    }
    Text(world, grid, "MetLabel", {-140, -440}, Codex("Codex_MetCount"), 28, kDimColour, {400, 40},
         engine::TextAlign::Right);
    window.metCount =
        &Text(world, grid, "MetCount", {160, -440}, "", 30, kGoldColour, {180, 40}, engine::TextAlign::Left);

    // The shown troop.
    GameObject& detail = Node(world, &page, "TroopDetail", {405, 0});
    Image(world, detail, "Back", {0, -45}, {1010, 880}, {0.09f, 0.1f, 0.15f, 1});
    Image(world, detail, "PortraitBack", {-390, 282}, {180, 180}, kTileBack);
    // Portrait, name, state and faction hang on the detail node itself, since ShowTroop fills them
    // for unknown troops too. Only what must vanish for those goes under "Known".
    window.portrait = &Image(world, detail, "Portrait", {-390, 282}, {164, 164}, Color::White());
    window.portraitLock =
        &Text(world, detail, "PortraitLock", {-390, 282}, "?", 90, {0.75f, 0.78f, 0.85f, 0.9f}, {164, 164})
             .gameObject();
    window.name = &Text(world, detail, "Name", {60, 332}, "", 44, kGoldColour, {660, 60}, engine::TextAlign::Left);
    window.state = &Text(world, detail, "State", {60, 278}, "", 26, kDimColour, {660, 40}, engine::TextAlign::Left);
    window.faction =
        &Text(world, detail, "Faction", {60, 230}, "", 26, Color::White(), {660, 40}, engine::TextAlign::Left);

    GameObject& known = Node(world, &detail, "Known", {0, 0});
    window.knownPart = &known;
    Text(world, known, "AtkTypeLabel", {-360, 156}, Codex("Codex_AtkType"), 24, kDimColour, {230, 36},
         engine::TextAlign::Left);
    window.atkBadge = &Image(world, known, "AtkTypeBadge", {-110, 156}, {140, 44}, kChipColour);
    window.atkType = &Text(world, known, "AtkType", {-110, 156}, "", 28, Color::White(), {140, 40});
    Text(world, known, "DefTypeLabel", {120, 156}, Codex("Codex_DefType"), 24, kDimColour, {230, 36},
         engine::TextAlign::Left);
    window.defBadge = &Image(world, known, "DefTypeBadge", {370, 156}, {140, 44}, kChipColour);
    window.defType = &Text(world, known, "DefType", {370, 156}, "", 28, Color::White(), {140, 40});
    // The keys stand in the order of the values array in ShowTroop; a new number needs an entry in
    // both and a higher loop limit here.
    const char* keys[] = {"Codex_Atk",         "Codex_Hp",   "Codex_Def", "Codex_Speed",
                          "Codex_AtkInterval", "Codex_Cost", "Codex_Cd",  "Codex_Price"};
    // Two rows of four cells: k = 5 falls in column 1 of the second row, at x -360 + 240 = -120
    // and y 10.
    for (int k = 0; k < 8; ++k)
        window.numbers.emplace_back(
            &Number(world, known, keys[k], {-360.0f + 240.0f * static_cast<float>(k % 4), k < 4 ? 82.0f : 10.0f}));

    // The skills at the left, the troop playing the chosen one at the right.
    for (int k = 0; k < 3; ++k) {
        // Three rows are built, so a troop's fourth or later skill would have no row to be seen or
        // chosen in. ShowTroop hides the rows a troop does not need.
        CodexSkillRow row;
        engine::Button& button =
            TextButton(world, known, "Skill" + std::to_string(k), {-150, -112.0f - 124.0f * static_cast<float>(k)},
                       {690, 118}, "", 20, {0.13f, 0.15f, 0.22f, 1});
        GameObject& g = button.gameObject();
        row.row = &g;
        // The button is 690 wide, so its left edge is at -345, and a bar 8 wide centred on -341
        // lies flush against it. PlaySkill shows it on the playing row only.
        row.mark = &Image(world, g, "Mark", {-341, 0}, {8, 118}, kGoldColour);
        row.name = &Text(world, g, "Name", {-150, 37}, "", 26, kGoldColour, {360, 34}, engine::TextAlign::Left);
        row.state = &Text(world, g, "State", {200, 37}, "", 20, kDimColour, {240, 30}, engine::TextAlign::Right);
        row.des = &Text(world, g, "Des", {5, -16}, "", 18, Color::White(), {650, 76}, engine::TextAlign::Left);
        button.onClick.AddListener([ref, k] {
            if (ref) ref->PlaySkill(k);
        });
        window.skillRows.push_back(row);
    }
    GameObject& view = Node(world, &known, "SkillPreview", {345, -236});
    auto& preview = view.AddComponent<SkillPreview>();
    preview.size = {260, 366};
    // The preview is only for watching and takes no presses itself.
    preview.raycastTarget = false;
    window.preview = &preview;

    GameObject& unknown = Node(world, &detail, "Unknown", {0, -80});
    window.unknownPart = &unknown;
    Text(world, unknown, "Hint", {0, 0}, Codex("Codex_NotMetHint"), 30, kDimColour, {760, 160});

    TextButton(world, detail, "PrevBtn", {-300, -452}, {220, 50}, Codex("Codex_Previous"), 26)
        .onClick.AddListener([ref] {
            if (ref) ref->PreviousTroop();
        });
    window.pageText = &Text(world, detail, "Page", {0, -452}, "", 28, Color::White(), {200, 40});
    TextButton(world, detail, "NextBtn", {300, -452}, {220, 50}, Codex("Codex_Next"), 26).onClick.AddListener([ref] {
        if (ref) ref->NextTroop();
    });
}

void BuildPerksPage(World& world, GameObject& page, CodexWindow& window) {
    engine::Ref<CodexWindow> ref(&window);
    // The run hub's catalogue of every perk, here without its own close button.
    AllEffectsWindow& all = BuildAllEffectsWindow(world, page, {-60, -40});
    if (GameObject* close = all.gameObject().Find("CloseBtn")) close->SetActive(false);
    // Borrows the catalogue's own list, so that ShowPerksPage and ScrollPerks can move it.
    window.perkList = all.list;
    TextButton(world, page, "PerksUp", {760, 200}, {160, 90}, Codex("Codex_PageUp"), 26).onClick.AddListener([ref] {
        if (ref) ref->ScrollPerks(-1);
    });
    TextButton(world, page, "PerksDown", {760, -280}, {160, 90}, Codex("Codex_PageDown"), 26)
        .onClick.AddListener([ref] {
            if (ref) ref->ScrollPerks(1);
        });
    Text(world, page, "DragHint", {760, -40}, Codex("Codex_DragHint"), 22, kDimColour, {200, 200});
}

}  // namespace

// The window is returned hidden with its texts and tiles not yet filled in for any troop. Callers
// show it with Open.
CodexWindow& BuildCodexWindow(World& world, GameObject& canvas) {
    GameObject& g = Node(world, &canvas, "CodexWindow", {0, 0});
    auto& back = g.AddComponent<engine::UIImage>();
    back.size = {engine::kReferenceWidth, engine::kReferenceHeight};
    back.color = {0.05f, 0.06f, 0.09f, 1};
    back.raycastTarget = true;  // the menu below cannot be touched through it
    auto& window = g.AddComponent<CodexWindow>();
    // Button listeners hold this Ref and test it before each call, instead of keeping a bare
    // pointer to the window.
    engine::Ref<CodexWindow> ref(&window);
    Text(world, g, "Title", {0, 490}, Codex("Codex_Title"), 50, kGoldColour, {600, 70});
    engine::Button& troops = TextButton(world, g, "TroopsTab", {-780, 490}, {240, 66}, Codex("Codex_Troops"), 30);
    window.troopsMark = &Image(world, troops.gameObject(), "Mark", {0, -38}, {240, 6}, kGoldColour).gameObject();
    troops.onClick.AddListener([ref] {
        if (ref) ref->ShowTroopsPage();
    });
    engine::Button& perks = TextButton(world, g, "PerksTab", {-520, 490}, {240, 66}, Codex("Codex_Perks"), 30);
    window.perksMark = &Image(world, perks.gameObject(), "Mark", {0, -38}, {240, 6}, kGoldColour).gameObject();
    perks.onClick.AddListener([ref] {
        if (ref) ref->ShowPerksPage();
    });
    TextButton(world, g, "BackBtn", {820, 490}, {220, 66}, Codex("Codex_Back"), 30).onClick.AddListener([ref] {
        if (ref) ref->Close();
    });
    GameObject& troopsPage = Node(world, &g, "TroopsPage", {0, -20});
    window.troopsPage = &troopsPage;
    BuildTroopsPage(world, troopsPage, window);
    GameObject& perksPage = Node(world, &g, "PerksPage", {0, -20});
    window.perksPage = &perksPage;
    BuildPerksPage(world, perksPage, window);
    // Neither page has been hidden by now; it is ShowTroopsPage, called from Open, that leaves
    // just one visible. Activating the object alone would skip that step.
    g.SetActive(false);
    return window;
}

}  // namespace campaign
