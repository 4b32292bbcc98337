#pragma once
// One card of the hand: its face (cost, picture, name, numbers, skill icons), hover,
// pick-up and the drop onto a field position. CharacterCard, the troop card, is the
// only kind: played on an empty CharacterPos it becomes a unit of its troop on the
// player's side.
#include <string>
#include <utility>
#include <vector>

#include "data/Records.h"
#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/DrawList.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Widgets.h"

namespace battle {
class CharacterPos;
}
namespace units {
class CharacterStateManager;
}

namespace cards {

class CardManager : public engine::Component,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerExitHandler,
                    public engine::IPointerDownHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
public:
    // ---- display ----
    engine::Ref<engine::UIText> costText;
    engine::Ref<engine::UIImage> cardImg;
    engine::Ref<engine::UIText> cardNameText;
    engine::Ref<engine::UIText> atkText;
    engine::Ref<engine::UIText> hpText;
    engine::Ref<engine::UIText> defText;
    engine::Ref<engine::UIText> cardDesText;
    engine::Ref<engine::GameObject> desRect;
    engine::Ref<engine::GameObject> cardDesContent;
    engine::Ref<engine::GameObject> skillRect;
    std::string skillIconPrefab;  // template of a skill icon (empty: a plain image)
    engine::Ref<engine::GameObject> skillIconContent;
    std::vector<engine::Ref<engine::GameObject>> skillIconList;
    engine::Ref<engine::GameObject> selectedBtn;

    // ---- card data, copied from the card record ----
    std::string ID;
    std::string color;
    std::string cardName;
    std::string cardType;
    float cost = 0;
    int rare = 0;
    float atk = 0;
    float hp = 0;
    float def = 0;
    std::string characterTroopID;
    std::vector<int> skillList;
    std::string characterPrefabPath;
    std::string cardImgPath;
    std::string cardEffectDes;
    data::Strings nonuContained;
    std::string cardFootnote;
    float price = 0;

    data::Ptr<data::CardInfo> thisCardInfo;
    engine::Ref<units::CharacterStateManager> thisCSM;
    data::Ptr<data::TroopInfo> tempTroopInfo;
    data::List<data::SkillInfo> skillInfos;

    bool ifOnDraging = false;
    bool ifOnShowing = false;
    bool ifHavePrefab = false;
    engine::Ref<engine::GameObject> troopPrefab;

    // ---- operations ----
    void UpdateCharacterShow();
    static engine::Color GetColorByRare(int rare);
    static engine::Color GetColorByType(const std::string& type);
    void GenerateCharacterPrefab();
    engine::Routine delayInit();

    virtual void Init() = 0;
    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    virtual void DropCard(battle::CharacterPos* tempPos);

    // A drag that ends over an empty field position plays the card there; anywhere
    // else the card goes back into the hand.
    void OnBeginDrag(const engine::PointerEventData&) override {}
    void OnDrag(const engine::PointerEventData&) override {}
    void OnEndDrag(const engine::PointerEventData& e) override;

    // Back into the hand, not picked up (the secondary button, a press elsewhere).
    void PutBack();
    // The card has waited its half second and listens for drops.
    bool ready() const { return ready_; }

    static constexpr float kInitDelay = 0.5f;
    static constexpr float kRaiseSeconds = 0.3f;
    static constexpr float kRaisedY = 50;
    static constexpr float kRaisedScale = 1.5f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // Layers the unit's objects had in its template, restored when it lands.
    std::vector<std::pair<engine::Ref<engine::GameObject>, int>> savedLayers_;

private:
    void Raise();
    void Lower();
    // Tweens the card to local height `y` (its x kept) and to `scale`, over kRaiseSeconds.
    void TweenTo(float y, float scale);
    enum class Shown { Unknown, Raised, Lowered };
    Shown shown_ = Shown::Unknown;
    int siblingIndex_ = -1;
    bool ready_ = false;
    bool listening_ = false;
    engine::Tween yTween_, scaleTween_;
};

class CharacterCard : public CardManager {
public:
    void Init() override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void DropCard(battle::CharacterPos* tempPos) override;

    // Slides the card's local x to `x` over `seconds` (the hand places).
    void MoveToHandX(float x, float seconds);

private:
    engine::Tween xTween_;
};

// The select button of a card: a press on it is a press on the card.
class CardSelectedBtn : public engine::Component, public engine::IPointerDownHandler {
public:
    engine::Ref<CardManager> CM;
    void OnPointerDown(const engine::PointerEventData& e) override {
        if (CM) CM->OnPointerDown(e);
    }
};

}  // namespace cards
