#pragma once
// The perk windows of a run: the offer of three perks (bought with credit between the
// stages), the owned perks with their active or greyed icons, the whole catalogue and
// the starting perks bought with profile coins in the run hub.
#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList.h"

namespace engine {
class GameObject;
class ScrollList;
class UIText;
class World;
}  // namespace engine

namespace campaign {

class BeginEffectWindow;

// Rarity 0, 1, 2: label, colour and price in credit.
const char* RareLabel(int rare);
engine::Color RareColour(int rare);
float RareCredit(int rare);
// A float as the game prints it: "75", "0.5".
std::string FloatText(float value);
// `text` red at once, back to white after `hold` seconds over `fade` seconds.
void FlashRed(engine::UIText& text, float hold, float fade);

class RogueOption : public engine::Component {
public:
    engine::Ref<BeginEffectWindow> beginEffectWindow;
    engine::Ref<engine::GameObject> boughtMask;
    data::Ptr<data::RogueEffectInfo> curEffectInfo;
    float credit = 0;
    engine::Ref<engine::UIText> effectName, effectRare, effectDes, buyText;

    void ShowEffectOption();
    // Between the stages: bought with credit; the run saved.
    void AddEffectToPlayerData();
    // In the run hub: equipped as a starting perk of its tier.
    void AddEffectInShopScence();
};

class SelectRogueEffectWindow : public engine::Component {
public:
    data::List<data::RogueEffectInfo> tempEffectList;
    std::vector<engine::Ref<RogueOption>> rogueOptions;
    engine::Ref<engine::UIText> refreshText;
    int reTimes = 1;

    void Start() override;
    void RemovePlayerEffectFromAllEffect();
    void UpdateAllRogueOptions();
    int GetRareID();
    void Refresh();
};

class EffectWindow : public engine::Component {
public:
    static inline engine::Ref<EffectWindow> instance;
    engine::Ref<engine::GameObject> imgContent, desContent;
    int countNum = 0;

    void Start() override;
    void ShowEffectDes();
};

class AllEffectsWindow : public engine::Component {
public:
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::ScrollList> list;  // the catalogue scrolls: it is longer than the screen
    int optionNum = 0;
    void Start() override;
    void ShowAllRogueEffects();
};

class BeginEffectWindow : public engine::Component {
public:
    engine::Ref<engine::GameObject> unlockBtn;
    engine::Ref<engine::UIText> unlockText, price;
    engine::Ref<engine::GameObject> rogueOptions;
    int curOptionNum = 1;
    std::vector<engine::Ref<RogueOption>> rogueOptionList;
    std::vector<engine::Ref<engine::GameObject>> tierRects;  // green, purple, gold
    std::vector<data::List<data::RogueEffectInfo>> tierLists = std::vector<data::List<data::RogueEffectInfo>>(3);
    std::vector<bool> tierBought = std::vector<bool>(3, false);

    void Start() override;
    void ShowTier(int tier);  // 1 green, 2 purple, 3 gold
    void ShowGreenOption() { ShowTier(1); }
    void ShowPurpleOption() { ShowTier(2); }
    void ShowGoldOption() { ShowTier(3); }
    void UnlockRare();
};

// Builders: each window under `parent`, named as the game names it.
SelectRogueEffectWindow& BuildSelectRogueEffectWindow(engine::World& world, engine::GameObject& parent,
                                                      engine::Vec2 at);
EffectWindow& BuildEffectWindow(engine::World& world, engine::GameObject& parent, engine::Vec2 at);
AllEffectsWindow& BuildAllEffectsWindow(engine::World& world, engine::GameObject& parent, engine::Vec2 at);
BeginEffectWindow& BuildBeginEffectWindow(engine::World& world, engine::GameObject& parent, engine::Vec2 at);

}  // namespace campaign
