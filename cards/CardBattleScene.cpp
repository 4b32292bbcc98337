/*
 * Builds the card battle scene in code and decides how the battle ends. BuildCardBattleScene
 * creates the unit containers, the canvas with its positions and buttons, and the manager and
 * field components, then wires them to each other through their fields. CardBattleField then works
 * on its own: Start sets up the enemy line, and Update frees positions, refreshes the labels and
 * settles the outcome once, showing one of two hidden result windows. Their button goes to the
 * shared end handler, or loads the scene again when none is set. StartCardBattleDirect first
 * prepares the data and run the builder reads.
 */
#include "cards/CardBattleScene.h"

#include <utility>

#include "battle/BattleAccess.h"
#include "battle/BattleRules.h"
#include "battle/BattleScene.h"
#include "battle/CharacterPos.h"
#include "battle/FieldBackdrop.h"
#include "cards/CardBattleManager.h"
#include "cards/CardManager.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "data/LoadStaticData.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Builders.h"
#include "events/EventCenter.h"
#include "roster/RosterComponents.h"
#include "run/PlayerData.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"

namespace cards {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

constexpr int kPositions = 5;
constexpr int kHandPlaces = 10;
constexpr float kCardStep = 170;
const Color kPanel{0.08f, 0.08f, 0.12f, 0.96f};
const Color kGold{1, 0.85f, 0.4f, 1};

// One handler for the whole program, empty until SetCardBattleEndHandler fills it. The buttons ask
// for it at the click, so a handler set after the scene was built still counts.
CardBattleEndHandler& EndHandler() {
    static CardBattleEndHandler handler;
    return handler;
}

using engine::ui::Image;
using engine::ui::Node;
using engine::ui::Text;
using engine::ui::TextButton;

// The unit sits on the first child of its root. A unit already in its dead state counts as fallen
// even if ifdead is not set yet, and so does a root that is hidden or has no child.
bool Living(const GameObject& root) {
    if (!root.activeInHierarchy() || root.childCount() == 0) return false;
    const auto* unit = root.GetChild(0)->GetComponent<units::CharacterStateManager>();
    return unit && !unit->ifdead && unit->currentState != unit->deadState;
}

int CountLiving(const engine::Ref<GameObject>& container) {
    if (!container) return 0;
    int n = 0;
    for (const auto& root : container->children())
        if (root && Living(*root)) ++n;
    return n;
}

GameObject& ResultWindow(World& world, GameObject& canvas, const std::string& name, const std::string& title,
                         Color titleColour, bool won) {
    GameObject& window = Node(world, &canvas, name, {0, 60});
    auto& back = window.AddComponent<engine::UIImage>();
    back.size = {760, 420};
    back.color = kPanel;
    back.raycastTarget = true;
    Text(world, window, "Title", {0, 110}, title, 64, titleColour, {600, 90});
    engine::Button& next = TextButton(world, window, "ContinueButton", {0, -110}, {240, 64}, "继续").button;
    next.onClick.AddListener([&world, won] {
        if (EndHandler()) {
            EndHandler()(world, won);
            return;
        }
        // The event table does not belong to the scene, so it is emptied before the new scene's
        // cards add their DropCard listeners.
        events::EventCenter::ClearEventTable();
        world.LoadScene(kCardBattleScene);
    });
    window.SetActive(false);
    return window;
}

}  // namespace

// ---- the field ----

void CardBattleField::Start() {
    PlaceEnemies();
    ShowLabels();
}

// Pairs enemy k with place k and stops at the shorter of the two lists: three identifiers and four
// places give three units, in the scene built below at x 300, 420 and 540.
void CardBattleField::PlaceEnemies() {
    for (size_t k = 0; k < enemyLine.size() && k < enemyPos.size(); ++k) {
        const std::string& id = enemyLine[k];
        const std::shared_ptr<data::TroopInfo> record = battle::SharedTroopRecord(id, "card battle enemy");
        const std::string path = "Prefab/Character/Troop/" + id + "/" + id;
        GameObject& root = world().Instantiate(path, enemyTroops.get());
        auto* am = root.GetComponent<units::AttributeManager>();
        GameObject* bodyObject = root.GetChild(0);
        auto* body = bodyObject ? bodyObject->GetComponent<units::CharacterStateManager>() : nullptr;
        if (!am || !body) {
            world().Destroy(root);
            throw engine::EngineError(
                path + ": a troop template needs an AttributeManager on its root and a unit on its first child");
        }
        // The record is in place before InitAttribute runs, and the body is bound to that
        // AttributeManager before Init and IntoBattle.
        am->thisTroopInfo = record;
        am->InitAttribute();
        am->flag = "enemy";
        root.transform().SetLocalPosition(enemyPos[k]);
        if (body->hpBar) body->hpBar->fillColor = Color::Red();
        body->BindAttributeManager(*am);
        body->Init();
        body->IntoBattle(*body);
        ++placed_;
    }
}

int CardBattleField::EnemiesLeft() const { return CountLiving(enemyTroops); }
int CardBattleField::PlayerUnitsLeft() const { return CountLiving(playerTroops); }

// An accepted press spends one draw before the card is dealt, so a card that finds the hand full
// and goes to the discard pile still costs a draw. A refused press changes nothing.
bool CardBattleField::TryDraw() {
    if (outcome_ != Outcome::Running || drawsLeft <= 0 || !manager) return false;
    --drawsLeft;
    manager->DrawCard(1);
    ShowLabels();
    return true;
}

void CardBattleField::ShowLabels() {
    if (drawLabel) drawLabel->text = "抽牌 (" + std::to_string(drawsLeft) + ")";
    if (pileLabel && manager)
        pileLabel->text = "牌堆 " + std::to_string(manager->drawCardList.size()) + "   弃牌 " +
                          std::to_string(manager->dropedCardList.size());
}

void CardBattleField::Update() {
    // A fallen unit stays on the field, hidden (no battle controller clears it away):
    // its position is free again for the next card.
    for (const auto& pos : positions)
        if (pos && pos->CSM && (pos->CSM->ifdead || !pos->CSM->body().activeInHierarchy())) pos->CSM = nullptr;
    ShowLabels();
    // Once settled, the outcome is final: later frames stop here, so a change on the field cannot
    // turn a win into a loss.
    if (outcome_ != Outcome::Running || !manager) return;
    // The win is tested first: when the last enemy and the last player unit fall in the same
    // frame, the player wins. A field with no enemies at all is won at the first check.
    if (EnemiesLeft() == 0) {
        outcome_ = Outcome::Won;
    } else {
        bool picked = false;
        for (CharacterCard* card : manager->HandCards())
            if (card && card->ifOnDraging) picked = true;
        // With no unit and no card in hand, a draw helps only if both the count and the piles
        // allow it. 3 draws left and both piles empty is a loss; 3 draws left and one discarded
        // card is not, because DrawCard shuffles that card back.
        if (PlayerUnitsLeft() == 0 && manager->handCardList.empty() && !picked &&
            (drawsLeft == 0 || (manager->drawCardList.empty() && manager->dropedCardList.empty())))
            outcome_ = Outcome::Lost;
    }
    if (outcome_ == Outcome::Won && winWindow) winWindow->SetActive(true);
    if (outcome_ == Outcome::Lost && loseWindow) loseWindow->SetActive(true);
}

void HandBackdrop::OnPointerDown(const engine::PointerEventData&) {
    if (CardBattleManager* manager = CardBattleManager::instance.get()) manager->PutBackAll();
}

void SetCardBattleEndHandler(CardBattleEndHandler handler) { EndHandler() = std::move(handler); }

// ---- the card template ----

CharacterCard& MakeCharacterCard(World& world, GameObject& parent) {
    // Builds the face as child objects and ties each to the field through which the card later
    // fills it. The texts start empty: the caller sets thisCardInfo after this returns, and
    // UpdateCharacterShow writes the values after the card's delay.
    GameObject& g = world.CreateObject("CharacterCard", &parent);
    auto& face = g.AddComponent<engine::UIImage>();
    face.size = {150, 210};
    face.color = {0.16f, 0.17f, 0.24f, 0.98f};
    face.raycastTarget = true;
    auto& card = g.AddComponent<CharacterCard>();
    card.cardImg = &Image(world, g, "CardImg", {0, 35}, {110, 100}, Color::White());
    card.costText = &Text(world, g, "CostText", {-52, 88}, "", 26, kGold, {44, 32});
    card.cardNameText = &Text(world, g, "CardNameText", {0, -32}, "", 22, Color::White(), {150, 30});
    card.atkText = &Text(world, g, "AtkText", {-46, -62}, "", 20, Color::White(), {56, 26});
    card.hpText = &Text(world, g, "HpText", {0, -62}, "", 20, Color::White(), {56, 26});
    card.defText = &Text(world, g, "DefText", {46, -62}, "", 20, Color::White(), {56, 26});
    GameObject& des = Node(world, &g, "DesRect", {0, -85});
    card.desRect = &des;
    card.cardDesContent = &des;
    card.cardDesText = &Text(world, des, "CardDesText", {0, 0}, "", 16, Color::White(), {140, 40});
    GameObject& skills = Node(world, &g, "SkillRect", {0, -88});
    card.skillRect = &skills;
    GameObject& content = Node(world, &skills, "SkillIconContent", {0, 0});
    // Icons are laid out in steps of 80 and shrunk here to 0.3, so each takes 24 on the card:
    // three skills need 72 of the 150 wide face.
    content.transform().SetLocalScale({0.3f, 0.3f});
    auto& area = content.AddComponent<engine::UIImage>();
    area.color = {0, 0, 0, 0};
    area.raycastTarget = false;
    card.skillIconContent = &content;
    // The select button covers the whole face, on top: a press on it is a press on the card.
    engine::UIImage& button = Image(world, g, "SelectedBtn", {0, 0}, {150, 210}, {0, 0, 0, 0}, "", true);
    button.gameObject().AddComponent<CardSelectedBtn>().CM = &card;
    card.selectedBtn = &button.gameObject();
    return card;
}

// ---- the scene ----

std::vector<std::string> EnemyLineOf(const std::string& levelId, int count) {
    std::vector<std::string> line;
    const data::LevelInfo& level = battle::LevelRecord(levelId);
    for (const auto& group : battle::LevelGroups(level))
        for (const std::string& id : battle::GroupIds(group)) {
            if (static_cast<int>(line.size()) >= count) return line;
            // Entries equal to kEmptyID take no place: A, empty, B becomes A, B, and B stands in
            // the second place.
            if (id != data::kEmptyID) line.push_back(id);
        }
    return line;
}

void RegisterCardBattleScene(World& world) {
    world.RegisterScene(kCardBattleScene, [](World& w) { BuildCardBattleScene(w); });
}

CardBattleSceneParts BuildCardBattleScene(World& world) {
    roster::RegisterRosterComponents();
    CardBattleSceneParts parts;
    world.CreateObject("Main Camera").AddComponent<engine::Camera>();
    auto& backdrop = world.CreateObject("Backdrop").AddComponent<battle::FieldBackdrop>();
    backdrop.sky = {0.12f, 0.11f, 0.2f, 1};
    backdrop.ground = {0.19f, 0.16f, 0.14f, 1};
    // The field counts living units by container, so each side has its own. Picked-up units wait
    // in a third one and do not count as player units until played.
    GameObject& playerTroops = battle::UnitContainer(world, "PlayerTroops");
    GameObject& enemyTroops = battle::UnitContainer(world, "EnemyTroops");
    GameObject& readyTroops = battle::UnitContainer(world, "PlayerReadyTroops");
    world.Instantiate(roster::kActionAPIsTemplate);

    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // The empty field: a press here puts a picked-up card back.
    Image(world, canvas, "Backdrop", {0, 0}, {engine::kReferenceWidth, engine::kReferenceHeight}, {0, 0, 0, 0}, "",
          true)
        .gameObject()
        .AddComponent<HandBackdrop>();
    Text(world, canvas, "Title", {0, 480}, "卡牌对战", 44, kGold, {600, 60});

    // The field positions of the player's half, at the height deployed troops stand.
    GameObject& positions = Node(world, &canvas, "CharacterPositions", {0, 0});
    // Five places at x -660, -540, -420, -300 and -180. They are created in order under one parent
    // because a played card reports its position by sibling index, here 0 to 4.
    for (int k = 0; k < kPositions; ++k) {
        const Vec2 at{-660.0f + 120.0f * static_cast<float>(k), battle::kDeployedLocalY};
        engine::UIImage& frame = Image(world, positions, "CharacterPos" + std::to_string(k), at, {100, 200},
                                       {0.5f, 0.8f, 1, 0.12f}, "", true);
        auto& pos = frame.gameObject().AddComponent<battle::CharacterPos>();
        engine::UIImage& arrow = Image(world, frame.gameObject(), "Arrow", {0, 140}, {40, 50}, kGold);
        arrow.gameObject().SetActive(false);
        pos.arrow = &arrow.gameObject();
        parts.positions.push_back(&pos);
    }

    // Leaving before the end: where the scene flow says (as after a loss); a card battle
    // started on its own has nothing to go back to.
    TextButton(world, canvas, "BackBtn", {840, 480}, {180, 60}, "返回").button.onClick.AddListener([&world] {
        if (EndHandler())
            EndHandler()(world, false);
        else
            world.Quit();
    });

    // The draw button and the pile counts sit below the hand: a raised card covers them.
    const auto drawButton = TextButton(world, canvas, "DrawCardButton", {800, -250}, {220, 70}, "抽牌");
    engine::Button& draw = drawButton.button;
    engine::UIText* drawLabel = &drawButton.label;
    engine::UIText& pileText = Text(world, canvas, "PileText", {-760, -250}, "", 26, Color::White(), {360, 40});

    GameObject& managers = world.CreateObject("CardBattleManager");
    auto& manager = managers.AddComponent<CardBattleManager>();
    // These fields have to be filled before the manager's Start: it deals the opening hand at
    // once, and each dealt card needs the template, its parent and a hand place.
    manager.playerTroops = &playerTroops;
    manager.readyTroops = &readyTroops;
    manager.cardManagers = &Node(world, &canvas, "CardManagers", {0, -400});
    // Half of nine steps is 765, so the places run from -765 to 765. Ten are needed because
    // DrawCard still adds a card to a hand of nine, and a shown card without a place is an error.
    for (int k = 0; k < kHandPlaces; ++k)
        manager.cardPos.push_back({-kCardStep * (kHandPlaces - 1) / 2 + kCardStep * static_cast<float>(k), 0});
    manager.characterCard = [](World& w, GameObject& parent) -> CharacterCard& { return MakeCharacterCard(w, parent); };
    parts.manager = &manager;

    auto& field = managers.AddComponent<CardBattleField>();
    field.manager = &manager;
    field.playerTroops = &playerTroops;
    field.enemyTroops = &enemyTroops;
    for (battle::CharacterPos* pos : parts.positions) field.positions.emplace_back(pos);
    // The enemy line: the current level's enemy troops, or the first story level's.
    std::string levelId;
    // The run's level counts only if the registry knows it; otherwise the first listed level is
    // used. With neither, the enemy line stays empty and the battle is won at the first check.
    if (run::PlayerData* run = run::PlayerData::instance.get())
        if (data::GameData::LevelIdToInfo.find(run->curLevelID)) levelId = run->curLevelID;
    if (levelId.empty() && !data::GameData::AllLevelInfoList.empty() && data::GameData::AllLevelInfoList.front())
        levelId = data::GameData::AllLevelInfoList.front()->ID;
    if (!levelId.empty()) field.enemyLine = EnemyLineOf(levelId, CardBattleField::kEnemySlots);
    for (int k = 0; k < CardBattleField::kEnemySlots; ++k)
        field.enemyPos.push_back({300.0f + 120.0f * static_cast<float>(k), battle::kDeployedLocalY});
    parts.field = &field;

    field.drawLabel = drawLabel;
    field.pileLabel = &pileText;
    // Should the field be destroyed before the button, the reference tells the listener so, where
    // a plain pointer would not.
    engine::Ref<CardBattleField> fieldRef(&field);
    draw.onClick.AddListener([fieldRef] {
        if (fieldRef) fieldRef->TryDraw();
    });
    parts.drawButton = &draw;

    field.winWindow = &ResultWindow(world, canvas, "CardBattleWinWindow", "胜利", kGold, true);
    field.loseWindow = &ResultWindow(world, canvas, "CardBattleLoseWindow", "失败", {0.9f, 0.35f, 0.35f, 1}, false);
    // The parts point to objects that live in the world, so they are good only while this scene is
    // loaded.
    return parts;
}

void StartCardBattleDirect(World& world, const std::string& levelId) {
    if (data::GameData::TroopIDList.empty()) {
        GameObject& loader = world.CreateObject("LoadStaticData");
        loader.AddComponent<data::LoadStaticData>();
    }
    if (!run::PlayerData::instance) {
        world.CreateObject("PlayerData").AddComponent<run::PlayerData>();
        world.Step();  // its first frame deals the first hero's starting cards
    }
    // Set before the scene is loaded, since the builder picks the enemy line from curLevelID. The
    // lookup comes first, so an unknown level leaves the run as it was.
    if (!levelId.empty()) {
        battle::LevelRecord(levelId);  // an unknown level is an error naming it
        run::PlayerData::instance->curLevelID = levelId;
    }
    RegisterCardBattleScene(world);
    events::EventCenter::ClearEventTable();
    world.time().timeScale = 1;
    world.LoadSceneNow(kCardBattleScene);
}

}  // namespace cards
