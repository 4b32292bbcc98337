/*
 * Takes one card from its record to a unit on the field. After a short delay Init copies the
 * record, UpdateCharacterShow fills the face, and only then does the card listen for DropCard and
 * accept presses. A press puts other cards back, builds the troop hidden off the field and sets
 * ifOnDraging, the flag that Update, OnEndDrag and DropCard go by. Releasing on a position
 * broadcasts DropCard, and the card with the flag set moves its unit there, hands its record to
 * the discard pile and destroys itself.
 */
#include "cards/CardManager.h"

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/CharacterPos.h"
#include "cards/CardBattleManager.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "events/EventCenter.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"

namespace cards {

namespace {

constexpr float kSkillIconStep = 80;
constexpr float kSkillIconSize = 70;

units::CharacterStateManager* BodyOf(engine::GameObject& root) {
    engine::GameObject* body = root.GetChild(0);
    return body ? body->GetComponent<units::CharacterStateManager>() : nullptr;
}

// The field position on the object under the pointer, or on one of its parents.
battle::CharacterPos* PositionAt(engine::GameObject* g) {
    // A null start, with nothing under the pointer, skips the loop and gives null.
    for (; g; g = g->parent())
        if (auto* pos = g->GetComponent<battle::CharacterPos>()) return pos;
    return nullptr;
}

}  // namespace

// ---- CardManager ----

engine::Color CardManager::GetColorByRare(int rare) {
    switch (rare) {
        case 0:
            return {0.5f, 0.83f, 0.13f, 1};
        case 1:
            return {0.565f, 0.08f, 1, 1};
        case 2:
            return {0.955f, 0.65f, 0.14f, 1};
        default:
            return {0, 0, 0, 0};
    }
}

// An unknown type, and the empty one UpdateCharacterShow passes for a card without a troop, gives
// a fully transparent colour.
engine::Color CardManager::GetColorByType(const std::string& type) {
    if (type == "轻型") return {0, 1, 0, 1};
    if (type == "重型") return {1, 0, 0, 1};
    if (type == "能量") return {0, 0, 1, 1};
    return {0, 0, 0, 0};
}

void CardManager::Start() { StartRoutine(delayInit()); }

engine::Routine CardManager::delayInit() {
    // The wait leaves the maker of the card time to set thisCardInfo, which Init needs: the hand
    // creates the card first and gives it its record afterwards.
    co_await engine::Wait(kInitDelay);
    Init();
    UpdateCharacterShow();
    // Registered after Init, so a drop cannot reach a card that has no data yet. listening_
    // records it for OnDestroy, as a card destroyed during the wait has nothing to remove.
    events::EventCenter::AddListener<battle::CharacterPos*>(events::EventType::DropCard, this, "DropCard",
                                                            [this](battle::CharacterPos* pos) { DropCard(pos); });
    listening_ = true;
    ready_ = true;
}

void CardManager::OnDestroy() {
    if (listening_)
        events::EventCenter::RemoveListener<battle::CharacterPos*>(events::EventType::DropCard, this, "DropCard");
}

void CardManager::UpdateCharacterShow() {
    if (costText) costText->text = battle::ShortestDecimal(cost);
    if (cardImg) cardImg->image = cardImgPath;
    if (cardNameText) {
        cardNameText->text = cardName;
        cardNameText->color = GetColorByRare(rare);
    }
    const std::string atkType = tempTroopInfo ? tempTroopInfo->atkType : "";
    const std::string defType = tempTroopInfo ? tempTroopInfo->defType : "";
    if (atkText) {
        atkText->text = battle::ShortestDecimal(atk);
        atkText->color = GetColorByType(atkType);
    }
    if (hpText) {
        hpText->text = battle::ShortestDecimal(hp);
        hpText->color = GetColorByType(defType);
    }
    if (defText) {
        defText->text = battle::ShortestDecimal(def);
        defText->color = GetColorByType(defType);
    }
    if (desRect) desRect->SetActive(false);
    if (skillRect) skillRect->SetActive(true);
    if (!skillIconContent) return;
    // Three skills give a width of 240 and icon centres at x -75, 5 and 85; the last icon then
    // ends at 120, the right edge.
    const float width = kSkillIconStep * static_cast<float>(skillInfos.size());
    if (auto* area = skillIconContent->GetComponent<engine::UIImage>()) area->size = {width, kSkillIconStep};
    for (size_t i = 0; i < skillInfos.size(); ++i) {
        // Icons from an earlier call are used again; only missing ones are created.
        if (i >= skillIconList.size()) {
            engine::GameObject& icon =
                skillIconPrefab.empty() ? world().CreateObject("SkillIcon" + std::to_string(i), skillIconContent.get())
                                        : world().Instantiate(skillIconPrefab, skillIconContent.get());
            if (!icon.GetComponent<engine::UIImage>()) {
                auto& image = icon.AddComponent<engine::UIImage>();
                image.size = {kSkillIconSize, kSkillIconSize};
                image.raycastTarget = false;
            }
            skillIconList.emplace_back(&icon);
        }
        engine::GameObject& holder = *skillIconList[i];
        holder.SetActive(true);
        holder.SetParent(skillIconContent.get());
        holder.transform().SetLocalScale({1, 1});
        // Anchored 10 px in from the content's left edge, one icon every 80 px.
        holder.transform().SetLocalPosition(
            {-width / 2 + 10 + kSkillIconStep * static_cast<float>(i) + kSkillIconSize / 2, -3});
        if (auto* image = holder.GetComponent<engine::UIImage>(); image && skillInfos[i])
            image->image = skillInfos[i]->prefabPath;
    }
}

void CardManager::Raise() {
    // Update asks for this every frame while a picked-up card is not hovered. Without this test
    // the tween would start over each time and the saved index would be overwritten with the top
    // place.
    if (shown_ == Shown::Raised) return;
    shown_ = Shown::Raised;
    engine::GameObject& g = gameObject();
    siblingIndex_ = g.GetSiblingIndex();
    if (g.parent()) g.SetSiblingIndex(g.parent()->childCount() - 1);  // drawn above the other cards
    TweenTo(kRaisedY, kRaisedScale);
}

void CardManager::Lower() {
    if (shown_ == Shown::Lowered) return;
    const bool wasRaised = shown_ == Shown::Raised;
    shown_ = Shown::Lowered;
    engine::GameObject& g = gameObject();
    // Cards may have left the hand meanwhile, so the saved index is capped: index 9 with eight
    // children left becomes 7.
    if (wasRaised && siblingIndex_ >= 0 && g.parent())
        g.SetSiblingIndex(std::min(siblingIndex_, g.parent()->childCount() - 1));
    siblingIndex_ = -1;
    TweenTo(0, 1);
}

// The y tween starts from the card's present height, so turning back halfway does not jump. It
// reads x afresh on each call and changes only y, which lets MoveToHandX slide the same card at
// the same time.
void CardManager::TweenTo(float y, float scale) {
    engine::GameObject& g = gameObject();
    yTween_.Kill();
    scaleTween_.Kill();
    const float fromY = g.transform().localPosition().y;
    engine::Ref<engine::GameObject> self(&g);
    yTween_ = world().tweens().Value(g, kRaiseSeconds, [self, fromY, y](float t) {
        if (!self) return;
        const engine::Vec2 p = self->transform().localPosition();
        self->transform().SetLocalPosition({p.x, fromY + (y - fromY) * t});
    });
    scaleTween_ = world().tweens().Scale(g, {scale, scale}, kRaiseSeconds);
}

void CardManager::OnPointerEnter(const engine::PointerEventData&) {
    ifOnShowing = true;
    Raise();
}

void CardManager::OnPointerExit(const engine::PointerEventData&) {
    ifOnShowing = false;
    Lower();
}

void CardManager::OnPointerDown(const engine::PointerEventData&) {}

void CardManager::DropCard(battle::CharacterPos*) {}

// OnPointerExit lowers a picked-up card too; this raises it again, so it stays up until it is
// played or put back. A hovered card is left to the pointer handlers.
void CardManager::Update() {
    if (ifOnShowing) return;
    if (ifOnDraging)
        Raise();
    else
        Lower();
}

void CardManager::OnEndDrag(const engine::PointerEventData& e) {
    if (!ifOnDraging) return;
    // Every listening card hears this, but only the picked-up one answers, and it clears
    // ifOnDraging when it accepts. The flag still being set below therefore means that no play
    // took place.
    if (battle::CharacterPos* pos = PositionAt(e.hovered.get()))
        events::EventCenter::Broadcast<battle::CharacterPos*>(events::EventType::DropCard, pos);
    if (ifOnDraging) PutBack();  // an occupied position, or no position at all
}

// Only the flag changes: the hidden unit is kept for the next press, and Update brings the card
// down.
void CardManager::PutBack() { ifOnDraging = false; }

void CardManager::GenerateCharacterPrefab() {
    if (cardType != "Character" || ifHavePrefab) return;
    const data::Ptr<data::TroopInfo>* record = data::GameData::troopIDToInfo.find(characterTroopID);
    if (!record || !*record)
        throw data::DataError("card " + ID + ": characterTroopID \"" + characterTroopID + "\" is not a troop");
    const std::string path = "Prefab/Character/Troop/" + characterTroopID + "/" + characterTroopID;
    CardBattleManager* manager = CardBattleManager::instance.get();
    engine::GameObject& root = world().Instantiate(path, manager ? manager->readyTroops.get() : nullptr);
    auto* am = root.GetComponent<units::AttributeManager>();
    units::CharacterStateManager* body = BodyOf(root);
    if (!am || !body) {
        world().Destroy(root);
        throw engine::EngineError(
            path + ": a troop template needs an AttributeManager on its root and a unit on its first child");
    }
    am->thisTroopInfo = *record;
    am->InitAttribute();
    // Static and inactive while waiting; DropCard reverses both when the unit is played.
    if (body->rigidbody()) body->rigidbody()->bodyType = engine::BodyType::Static;
    root.transform().SetLocalPosition(battle::kOffFieldPosition);
    root.SetActive(false);
    // Waiting off the field, the unit perceives nothing and nothing perceives it.
    engine::GameObject& bodyObject = body->gameObject();
    savedLayers_.clear();
    savedLayers_.emplace_back(&bodyObject, bodyObject.layer());
    bodyObject.SetLayer(engine::Layers::CharacterPrepare);
    const int children = bodyObject.childCount();
    // With four children, the first three go to BeyondBattle and the last to UI. DropCard puts the
    // saved layers back.
    for (int k = 0; k < children; ++k) {
        engine::GameObject* child = bodyObject.GetChild(k);
        savedLayers_.emplace_back(child, child->layer());
        child->SetLayer(k == children - 1 ? engine::Layers::UI : engine::Layers::BeyondBattle);
    }
    // Set at the end, so an error above leaves ifHavePrefab false and the next press tries again.
    troopPrefab = &root;
    thisCSM = body;
    ifHavePrefab = true;
}

// ---- CharacterCard ----

void CharacterCard::Init() {
    if (!thisCardInfo) throw engine::EngineError("CharacterCard: a card object without its card record");
    const data::CardInfo& c = *thisCardInfo;
    ID = c.ID;
    color = c.color;
    cardName = c.name;
    cardType = c.cardType;
    cost = c.cost;
    rare = c.rare;
    atk = c.atk;
    hp = c.hp;
    def = c.def;
    characterTroopID = c.characterTroopID;
    skillList = c.skillList;
    characterPrefabPath = c.characterPrefabPath;
    cardImgPath = c.cardImgPath;
    cardEffectDes = c.cardEffectDes;
    nonuContained = c.nonuContained ? *c.nonuContained : data::Strings{};
    cardFootnote = c.cardFootnote;
    price = c.price;
    const data::Ptr<data::TroopInfo>* troop = data::GameData::troopIDToInfo.find(characterTroopID);
    if (!troop) throw data::DataError("card " + ID + ": characterTroopID \"" + characterTroopID + "\" is not a troop");
    tempTroopInfo = *troop;
    skillInfos.clear();
    const auto* skills = data::GameData::troopIDToSkillInfoList.find(characterTroopID);
    // Skill numbers count from 1: with three skills, 1 to 3 are valid and 2 reads index 1, while 0
    // or 4 is an error. A card without skills needs no skill list for its troop.
    for (const int s : skillList) {
        if (!skills || !*skills || s < 1 || static_cast<size_t>(s) > (*skills)->size())
            throw data::DataError("card " + ID + ": skill " + std::to_string(s) + " is not a skill of troop " +
                                  characterTroopID);
        skillInfos.push_back((**skills)[static_cast<size_t>(s - 1)]);
    }
}

void CharacterCard::OnPointerDown(const engine::PointerEventData&) {
    if (!ready()) return;  // still sliding in
    // Comes before this card's own flag is set, since PutBackAll would clear that too. This keeps
    // at most one hand card picked up at a time.
    if (CardBattleManager* manager = CardBattleManager::instance.get()) manager->PutBackAll();
    GenerateCharacterPrefab();
    ifOnDraging = true;
}

void CharacterCard::DropCard(battle::CharacterPos* tempPos) {
    // A position whose CSM is set is taken. Refusing leaves ifOnDraging set, so OnEndDrag puts the
    // card back.
    if (!ifOnDraging || !tempPos || tempPos->CSM) return;
    CardBattleManager* manager = CardBattleManager::instance.get();
    if (!manager || !troopPrefab || !thisCSM) return;

    std::erase(manager->handCardList, thisCardInfo);
    // The card has to be off the list before the gap closes: with the scene's hand places, playing
    // the second of four moves the third from x -425 to -595.
    std::erase_if(manager->handCardObjects,
                  [this](const engine::Ref<engine::GameObject>& g) { return !g || g.get() == &gameObject(); });
    manager->UpdateHandCardShow();
    manager->dropedCardList.push_back(thisCardInfo);

    // The unit lands on the position and joins the fight as a deployed troop does.
    units::CharacterStateManager& body = *thisCSM;
    // Marks the position as taken until CardBattleField::Update finds the unit fallen and clears
    // it.
    tempPos->CSM = &body;
    engine::GameObject& root = *troopPrefab;
    engine::Vec2 lane = tempPos->transform().localPosition();
    // The screen is measured from the top left with y downwards, the lane from the centre with y
    // upwards: a point 100 right of and 50 above the centre becomes (100, 50).
    if (auto* widget = tempPos->GetComponent<engine::UIImage>())
        if (const auto where = widget->Placement()) {
            const engine::Vec2 screen = where->rect.Center();
            lane = {screen.x - engine::kReferenceWidth / 2, engine::kReferenceHeight / 2 - screen.y};
        }
    // Under this container PlayerUnitsLeft can count the unit, and being outside the card's object
    // it survives the card's destruction below.
    root.SetParent(manager->playerTroops.get());
    root.transform().SetLocalPosition(lane);
    // Layers come back before the unit is switched on, so it is never active on the waiting
    // layers.
    for (auto& [object, layer] : savedLayers_)
        if (object) object->SetLayer(layer);
    root.SetActive(true);
    if (body.rigidbody()) body.rigidbody()->bodyType = engine::BodyType::Dynamic;
    body.IntoBattle(body);

    manager->NoteMove({CardMove::Kind::Play, ID, tempPos->gameObject().GetSiblingIndex()});
    ifOnDraging = false;
    world().Destroy(gameObject());
}

void CharacterCard::MoveToHandX(float x, float seconds) {
    // A card sent elsewhere while still sliding turns to its new place from where it is; the older
    // tween would otherwise go on writing x as well.
    xTween_.Kill();
    engine::GameObject& g = gameObject();
    const float fromX = g.transform().localPosition().x;
    engine::Ref<engine::GameObject> self(&g);
    xTween_ = world().tweens().Value(g, seconds, [self, fromX, x](float t) {
        if (!self) return;
        const engine::Vec2 p = self->transform().localPosition();
        self->transform().SetLocalPosition({fromX + (x - fromX) * t, p.y});
    });
}

}  // namespace cards
