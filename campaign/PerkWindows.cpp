/*
 * Runs the perk offers and lists. During a run, SelectRogueEffectWindow draws options from the
 * run's three rarity pools, and buying one costs credit, moves the perk from its pool to the owned
 * lists and broadcasts UpdateRogueEffects, on which EffectWindow redraws. Before a run,
 * BeginEffectWindow unlocks a rarity for good with the profile's money and then lets one perk of
 * it be equipped without credit. RogueOption serves both windows; whether its beginEffectWindow is
 * set tells which one it belongs to. AllEffectsWindow only lists the full catalogue.
 */
#include "campaign/PerkWindows.h"

#include <algorithm>

#include "battle/BattleAccess.h"
#include "battle/BattleRules.h"
#include "campaign/CampaignUi.h"
#include "campaign/ScenceLoadManager.h"
#include "data/GameData.h"
#include "effects/EffectAvailability.h"
#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"
#include "run/SavedRun.h"

namespace campaign {

namespace {

using engine::Color;
using engine::GameObject;
using engine::World;

constexpr Color kRed{1, 0, 0, 1};
constexpr float kCatalogueRow = 52;  // the height of a row of the perk catalogue

// What one tab of the starting perks needs: its price, the profile flag it unlocks and its texts.
// The flag is a pointer to member, so the same code reads and sets whichever flag the tier names.
struct Tier {
    int price;
    bool data::PlayerInfo::*flag;
    const char* lockedText;
    const char* lockedPrice;
    const char* equipped;
};
// Ordered by rarity 0, 1, 2, the index also used for tierLists and tierBought. The price stands
// twice, as a number and as text, and both have to be changed together.
const Tier kTiers[3] = {
    {1000, &data::PlayerInfo::IfGreenStartEffectUnlocked, "点击解锁 稀有 初始增益", "1000 金币", "已装备稀有增益"},
    {2000, &data::PlayerInfo::IfPurpleStartEffectUnlocked, "点击解锁 史诗 初始增益", "2000 金币", "已装备史诗增益"},
    {3000, &data::PlayerInfo::IfGoldStartEffectUnlocked, "点击解锁 传说 初始增益", "3000 金币", "已装备传说增益"},
};

// Only the number of pools is checked. The rarity is used as an index as it comes, so callers must
// pass 0 to 2, and clamp it when it comes from a record.
data::List<data::RogueEffectInfo>& Pool(run::PlayerData& run, int rare) {
    if (run.allEffectInfos.size() < 3) throw data::DataError("perk offer: the run has no perk pools");
    return *run.allEffectInfos[static_cast<size_t>(rare)];
}

// Owns the perk: its identifier and record appended, the perk out of its pool.
void Own(run::PlayerData& run, const data::Ptr<data::RogueEffectInfo>& perk) {
    // Identifiers and records grow together, so the same position in both lists means the same
    // perk. Taking the perk out of its pool keeps it from being offered again.
    run.effectIDs->push_back(perk->ID);
    run.effectInfos->push_back(perk);
    run.TryRemoveEffect(perk->Rare, perk->ID);
}

bool InRogueShop(const engine::Component& c) { return c.world().activeScene() == kRogueShopScene; }

RogueOption& BuildRogueOption(World& world, GameObject& parent, const std::string& name, engine::Vec2 at,
                              const Caption& button) {
    GameObject& g = Node(world, &parent, name, at);
    Image(world, g, "Bg", {0, 0}, {500, 260}, kPanelColour);
    auto& option = g.AddComponent<RogueOption>();
    option.effectName = &Text(world, g, "Name", {0, 95}, "", 30, kGoldColour, {480, 40});
    option.effectRare = &Text(world, g, "Rare", {0, 55}, "", 24, Color::White(), {480, 32});
    option.effectDes = &Text(world, g, "Des", {0, 0}, "", 18, kDimColour, {480, 70});
    engine::Button& buy = TextButton(world, g, "BuyBtn", {0, -85}, {240, 70}, button, 24);
    // Relies on the text button having a child named "Label". The window builders later go from
    // this text up to its parent to reach the button.
    option.buyText = buy.gameObject().Find("Label")->GetComponent<engine::UIText>();
    // Same place and size as the buy button, so it covers exactly that once the perk is bought.
    GameObject& mask = Node(world, &g, "BoughtMask", {0, -85});
    Image(world, mask, "Cover", {0, 0}, {240, 70}, {0, 0, 0, 0.6f}, "", true);
    mask.SetActive(false);
    option.boughtMask = &mask;
    return option;
}

}  // namespace

// Any value other than 0 and 1 counts as the highest rarity, here and in the colour and price
// below.
const char* RareLabel(int rare) { return rare == 0 ? "稀有" : rare == 1 ? "史诗" : "传说"; }
Color RareColour(int rare) {
    if (rare == 0) return {126 / 255.f, 211 / 255.f, 33 / 255.f, 1};
    if (rare == 1) return {144 / 255.f, 19 / 255.f, 254 / 255.f, 1};
    return {245 / 255.f, 166 / 255.f, 35 / 255.f, 1};
}
// The price in run credit: 50, 75 or 100.
float RareCredit(int rare) { return rare == 0 ? 50.f : rare == 1 ? 75.f : 100.f; }

std::string FloatText(float value) { return battle::ShortestDecimal(value); }

// Turns the text red for hold seconds, then fades it to white, not back to the colour it had
// before.
void FlashRed(engine::UIText& text, float hold, float fade) {
    text.color = kRed;
    engine::Ref<engine::UIText> ref(&text);
    const float total = hold + fade;
    text.world().tweens().Value(text.gameObject(), total, [ref, hold, fade, total](float p) {
        if (!ref) return;
        const float t = p * total;
        // With hold 1 and fade 0.2 the total is 1.2: up to t = 1 k is 0 and the text is red, at t
        // = 1.1 k is 0.5, and at the end it is 1, white. With no fade the text stays red until p
        // reaches 1; the test also avoids a division by zero.
        const float k = t <= hold || fade <= 0 ? (p >= 1 ? 1.f : 0.f) : std::min(1.f, (t - hold) / fade);
        ref->color = {1, k, k, 1};
    });
}

// ---- RogueOption ----

void RogueOption::ShowEffectOption() {
    if (!curEffectInfo) return;
    const int rare = std::clamp(curEffectInfo->Rare, 0, 2);
    if (effectName) effectName->text = curEffectInfo->Name;
    if (effectRare) {
        effectRare->text = RareLabel(rare);
        effectRare->color = RareColour(rare);
    }
    // AddEffectToPlayerData charges this stored price, so an option has to be shown before it can
    // be bought.
    credit = RareCredit(rare);
    if (effectDes) effectDes->text = curEffectInfo->Des;
    // A starting perk costs no credit, so an option of BeginEffectWindow keeps the caption it was
    // built with.
    if (InRogueShop(*this) && buyText && !beginEffectWindow) buyText->text = "购 买\n" + FloatText(credit);
}

void RogueOption::AddEffectToPlayerData() {
    if (!curEffectInfo) return;
    run::PlayerData& run = battle::RunState();
    // Exactly enough credit is accepted. On a shortage only the button text flashes, and the run
    // is left as it was.
    if (run.credit < credit) {
        if (buyText) FlashRed(*buyText, 0, 0.2f);
        return;
    }
    run.credit -= credit;
    Own(run, curEffectInfo);
    if (boughtMask) boughtMask->SetActive(true);
    if (buyText) buyText->text = "已购买";
    // Saved after both the payment and the perk are in the run, so the save cannot fall between
    // the two. The broadcast comes last, because EffectWindow redraws from the owned list.
    run::SaveResumeData();
    events::EventCenter::Broadcast<>(events::EventType::UpdateRogueEffects);
}

void RogueOption::AddEffectInShopScence() {
    if (!curEffectInfo || !beginEffectWindow) return;
    run::PlayerData& run = battle::RunState();
    // The perk is noted as a starting perk only; the owned lists and the pools are not touched
    // here.
    run.beginEffectInfo.push_back(curEffectInfo);
    BeginEffectWindow& window = *beginEffectWindow;
    // Remembers the choice for this rarity, so returning to its tab shows it as equipped and
    // offers no second perk.
    window.tierBought[static_cast<size_t>(std::clamp(curEffectInfo->Rare, 0, 2))] = true;
    if (window.rogueOptions) window.rogueOptions->SetActive(false);
    // The unlock button now serves as a notice. Pressing it does nothing, since UnlockRare returns
    // when the tier is already unlocked.
    if (window.unlockBtn) window.unlockBtn->SetActive(true);
    if (window.unlockText) window.unlockText->text = "已装备增益";
    if (window.price) window.price->text = "";
}

// ---- SelectRogueEffectWindow ----

void SelectRogueEffectWindow::Start() {
    // Must come before the first draw, or a perk the run already owns could be offered again.
    RemovePlayerEffectFromAllEffect();
    UpdateAllRogueOptions();
}

void SelectRogueEffectWindow::RemovePlayerEffectFromAllEffect() {
    run::PlayerData& run = battle::RunState();
    for (const auto& perk : *run.effectInfos)
        if (perk) run.TryRemoveEffect(std::clamp(perk->Rare, 0, 2), perk->ID);
}

int SelectRogueEffectWindow::GetRareID() {
    run::PlayerData& run = battle::RunState();
    const int R = static_cast<int>(Pool(run, 0).size()), E = static_cast<int>(Pool(run, 1).size()),
              L = static_cast<int>(Pool(run, 2).size());
    const int sum = R + E + L;
    const int r = sum <= 1 ? 1 : world().random().Range(1, sum);
    if (r < E) return 0;
    if (r < L) return 1;
    return 2;
}

void SelectRogueEffectWindow::UpdateAllRogueOptions() {
    run::PlayerData& run = battle::RunState();
    for (auto& option : rogueOptions) {
        if (!option) continue;
        int rare = GetRareID();
        // An empty pool falls to the next lower rarity's first perk; with nothing below
        // (or that pool empty too) the option stays hidden.
        data::Ptr<data::RogueEffectInfo> perk;
        auto& pool = Pool(run, rare);
        if (!pool.empty()) {
            perk = pool[static_cast<size_t>(world().random().Range(0, static_cast<int>(pool.size())))];
        } else {
            for (int lower = rare - 1; lower >= 0 && !perk; --lower)
                if (!Pool(run, lower).empty()) perk = Pool(run, lower).front();
        }
        // Set both ways, because an option hidden by an earlier draw may get a perk this time.
        option->gameObject().SetActive(perk != nullptr);
        if (!perk) continue;
        // A drawn perk leaves its pool until all options are filled, so one pool entry cannot
        // appear in two options.
        tempEffectList.push_back(perk);
        auto& own = Pool(run, std::clamp(perk->Rare, 0, 2));
        // The pool is found by the perk's own Rare, which therefore has to match the pool it was
        // drawn from.
        own.erase(std::find(own.begin(), own.end(), perk));
        option->curEffectInfo = perk;
        option->ShowEffectOption();
        // A refreshed option holds a new perk, so the cover of an earlier purchase must go or its
        // button would stay blocked.
        if (option->boughtMask) option->boughtMask->SetActive(false);
    }
    // Being offered is not being bought: the perks return to their pools and may come up at the
    // next draw. They are added at the end, so the order in the pools changes.
    for (const auto& perk : tempEffectList) Pool(run, std::clamp(perk->Rare, 0, 2)).push_back(perk);
    tempEffectList.clear();
}

void SelectRogueEffectWindow::Refresh() {
    run::PlayerData& run = battle::RunState();
    // Each refresh costs 100 more than the last. With reTimes at 2 it takes 200, then reTimes
    // becomes 3 and the button shows 300.
    const float cost = 100.f * static_cast<float>(reTimes);
    if (run.credit < cost) {
        if (refreshText) FlashRed(*refreshText, 0, 1);
        return;
    }
    run.credit -= cost;
    UpdateAllRogueOptions();
    reTimes += 1;
    if (refreshText) refreshText->text = "刷新\n\n" + std::to_string(100 * reTimes);
}

// ---- EffectWindow ----

void EffectWindow::Start() {
    // The first window to start becomes the shared instance; later ones leave it in place.
    if (!instance) instance = this;
    ShowEffectDes();
    events::EventCenter::AddListener<>(events::EventType::UpdateRogueEffects, this, &EffectWindow::ShowEffectDes);
    // A change of helpers also causes a redraw, because which perks are active is judged anew each
    // time.
    events::EventCenter::AddListener<>(events::EventType::UpdateHelpers, this, &EffectWindow::ShowEffectDes);
}

void EffectWindow::ShowEffectDes() {
    if (!imgContent || !desContent) return;
    for (GameObject* holder : {imgContent.get(), desContent.get()}) {
        // The children are gathered first and destroyed afterwards, so the walk never runs over a
        // list being changed. Those already on their way out are left alone.
        std::vector<GameObject*> old;
        for (const auto& c : holder->children())
            if (!c->IsDestroying()) old.push_back(c.get());
        for (GameObject* c : old) world().Destroy(*c);
    }
    countNum = 0;
    run::PlayerData& run = battle::RunState();
    effects::JudgeIfEffectAble& judge = effects::JudgeIfEffectAble::Current();
    // Called before any perk is judged; its return value is not needed here.
    judge.GetHelperNum();
    const int n = static_cast<int>(run.effectInfos->size());
    for (int k = 0; k < n; ++k) {
        const auto& perk = (*run.effectInfos)[static_cast<size_t>(k)];
        if (!perk) continue;
        const bool able = judge.JudgeIfAbleByID(perk->ID);
        // Icon: the perk's colour when active, grey when its condition does not hold now.
        GameObject& icon = Node(world(), imgContent.get(), "EffectIcon" + std::to_string(k),
                                {static_cast<float>(25 + 50 * k - (50 * n) / 2), 0});
        // Both images are made and exactly one is left active, so the icon keeps the same child
        // names in either state.
        Image(world(), icon, "AbleImg", {0, 0}, {44, 44}, RareColour(perk->Rare)).gameObject().SetActive(able);
        Image(world(), icon, "UnableImg", {0, 0}, {44, 44}, {0.35f, 0.35f, 0.35f, 1}).gameObject().SetActive(!able);
        Text(world(), *desContent, "EffectDes" + std::to_string(k), {static_cast<float>(25 + 750 * k), 0},
             perk->Name + "：" + perk->Des, 18, able ? Color::White() : kDimColour, {740, 60}, engine::TextAlign::Left);
        // Counts the perks drawn, which is less than n when the list has null entries.
        ++countNum;
    }
}

// ---- AllEffectsWindow ----

void AllEffectsWindow::Start() { ShowAllRogueEffects(); }

void AllEffectsWindow::ShowAllRogueEffects() {
    if (!content) return;
    for (const auto& rarity : data::GameData::RareRogueEffectInfos) {
        if (!rarity) continue;
        for (const auto& perk : *rarity) {
            // The row number runs on across the rarities, so they form one list: the first row
            // sits at -25, the second at -77, the third at -129.
            GameObject& row = Node(world(), content.get(), "Option" + std::to_string(optionNum),
                                   {0, -kCatalogueRow * static_cast<float>(optionNum) - 25});
            Text(world(), row, "Rare", {-520, 0}, RareLabel(perk->Rare), 20, RareColour(perk->Rare), {100, 40});
            Text(world(), row, "Des", {60, 0}, perk->Name + "：" + perk->Des, 18, Color::White(), {1040, 44},
                 engine::TextAlign::Left);
            ++optionNum;
        }
    }
    // Sets how far the list can scroll, with half a row to spare at the end: ten rows give 546.
    if (list) list->contentLength = kCatalogueRow * static_cast<float>(optionNum) + kCatalogueRow / 2;
}

// ---- BeginEffectWindow ----

void BeginEffectWindow::Start() { ShowGreenOption(); }

// Puts a tab into one of three states: locked, with the price on the unlock button; equipped, with
// the same button as a notice; or open, with up to three perks to choose from.
void BeginEffectWindow::ShowTier(int tier) {
    // Tiers count from 1 and the arrays from 0, hence the subtraction below; the clamp keeps t
    // within 0 to 2.
    curOptionNum = std::clamp(tier, 1, 3);
    const size_t t = static_cast<size_t>(curOptionNum - 1);
    for (size_t k = 0; k < tierRects.size(); ++k)
        if (tierRects[k]) tierRects[k]->SetActive(k == t);
    const data::PlayerInfo& profile = *data::GameData::playerInfo;
    if (!(profile.*kTiers[t].flag)) {
        if (unlockBtn) unlockBtn->SetActive(true);
        if (rogueOptions) rogueOptions->SetActive(false);
        if (unlockText) unlockText->text = kTiers[t].lockedText;
        if (price) price->text = kTiers[t].lockedPrice;
        return;
    }
    if (unlockBtn) unlockBtn->SetActive(false);
    if (tierBought[t]) {
        if (rogueOptions) rogueOptions->SetActive(false);
        if (unlockBtn) unlockBtn->SetActive(true);
        if (unlockText) unlockText->text = kTiers[t].equipped;
        if (price) price->text = "";
        return;
    }
    if (rogueOptions) rogueOptions->SetActive(true);
    // The offer is drawn once per tier and kept, so switching between tabs does not give new
    // perks.
    if (tierLists[t].empty() && t < data::GameData::RareRogueEffectInfos.size() &&
        data::GameData::RareRogueEffectInfos[t]) {
        // Draws from a copy, because each pick is erased to prevent repeats and the shared
        // catalogue must stay whole. A rarity with two perks gives two options.
        data::List<data::RogueEffectInfo> copy = *data::GameData::RareRogueEffectInfos[t];
        for (int k = 0; k < 3 && !copy.empty(); ++k) {
            const auto at = static_cast<size_t>(world().random().Range(0, static_cast<int>(copy.size())));
            tierLists[t].push_back(copy[at]);
            copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    for (size_t k = 0; k < rogueOptionList.size(); ++k) {
        if (!rogueOptionList[k]) continue;
        // Options beyond the number of perks drawn are hidden.
        rogueOptionList[k]->gameObject().SetActive(k < tierLists[t].size());
        if (k >= tierLists[t].size()) continue;
        rogueOptionList[k]->curEffectInfo = tierLists[t][k];
        rogueOptionList[k]->ShowEffectOption();
    }
}

void BeginEffectWindow::UnlockRare() {
    const size_t t = static_cast<size_t>(curOptionNum - 1);
    data::PlayerInfo& profile = *data::GameData::playerInfo;
    // Guards against paying twice, as the same button stays visible as the equipped notice.
    if (profile.*kTiers[t].flag) return;
    // The profile's money is used here, not the run's credit. With 2500 the second tier leaves
    // 500; with 1999 only the price flashes red, for a second, and nothing is spent.
    if (profile.PlayerMoney < kTiers[t].price) {
        if (price) FlashRed(*price, 1, 0.2f);
        return;
    }
    profile.PlayerMoney -= kTiers[t].price;
    profile.*kTiers[t].flag = true;
    // Saved once both the money and the flag have changed; ShowTier then finds the flag set and
    // opens the offer.
    data::GameData::SavePlayerInfos(data::GameData::playerInfo);
    ShowTier(curOptionNum);
}

// ---- builders ----

SelectRogueEffectWindow& BuildSelectRogueEffectWindow(World& world, GameObject& parent, engine::Vec2 at) {
    GameObject& g = Node(world, &parent, "SelectRogueEffectWindow", at);
    auto& window = g.AddComponent<SelectRogueEffectWindow>();
    for (int k = 0; k < 3; ++k) {
        RogueOption& option =
            BuildRogueOption(world, g, "RogueOption" + std::to_string(k), {-520.f + 520.f * k, 0}, "购 买");
        // The option keeps no reference to its button, so it is reached as the parent of the
        // label.
        option.buyText->gameObject().parent()->GetComponent<engine::Button>()->onClick.AddListener(
            [ref = engine::Ref<RogueOption>(&option)] {
                if (ref) ref->AddEffectToPlayerData();
            });
        window.rogueOptions.push_back(&option);
    }
    // The caption carries the first price by hand, matching a reTimes of 1; Refresh rewrites it
    // after each paid refresh.
    engine::Button& refresh = TextButton(world, g, "RefreshBtn", {860, 0}, {150, 150}, "刷新\n\n100", 24);
    window.refreshText = refresh.gameObject().Find("Label")->GetComponent<engine::UIText>();
    refresh.onClick.AddListener([ref = engine::Ref<SelectRogueEffectWindow>(&window)] {
        if (ref) ref->Refresh();
    });
    return window;
}

EffectWindow& BuildEffectWindow(World& world, GameObject& parent, engine::Vec2 at) {
    GameObject& g = Node(world, &parent, "EffectWindow", at);
    auto& window = g.AddComponent<EffectWindow>();
    window.imgContent = &Node(world, &g, "ImgContent", {0, 0});
    // The descriptions of the owned perks: off screen here, kept for the perk list's order.
    GameObject& des = Node(world, &g, "DesContent", {0, -60});
    // ShowEffectDes still fills this holder while it is inactive.
    des.SetActive(false);
    window.desContent = &des;
    return window;
}

AllEffectsWindow& BuildAllEffectsWindow(World& world, GameObject& parent, engine::Vec2 at) {
    GameObject& g = Node(world, &parent, "AllEffectsWindow", at);
    Image(world, g, "Bg", {0, 0}, {1300, 900}, kPanelColour, "", true);
    auto& window = g.AddComponent<AllEffectsWindow>();
    GameObject& viewport = Node(world, &g, "Scroll", {0, -20});
    auto& list = viewport.AddComponent<engine::ScrollList>();
    list.size = {1240, 820};
    // Rows get their positions by hand in ShowAllRogueEffects, so the list must not arrange them
    // itself.
    list.autoLayout = false;
    window.list = &list;
    // The rows hang from the top of the list.
    window.content = &Node(world, &list.content(), "Rows", {0, list.size.y / 2});
    TextButton(world, g, "CloseBtn", {600, 420}, {80, 60}, "X", 28).onClick.AddListener([&g] { g.SetActive(false); });
    return window;
}

BeginEffectWindow& BuildBeginEffectWindow(World& world, GameObject& parent, engine::Vec2 at) {
    GameObject& g = Node(world, &parent, "BeginEffectWindow", at);
    auto& window = g.AddComponent<BeginEffectWindow>();
    engine::Ref<BeginEffectWindow> ref(&window);
    // Same order as the rarities, as k also picks the label, the colour and the tier.
    const char* tabs[3] = {"GreenBtn", "PurpleBtn", "GoldBtn"};
    for (int k = 0; k < 3; ++k) {
        engine::Button& tab =
            TextButton(world, g, tabs[k], {-300.f + 300.f * k, 180}, {260, 60}, RareLabel(k), 26, RareColour(k));
        GameObject& rect = Node(world, &tab.gameObject(), "Rect", {0, -36});
        Image(world, rect, "Line", {0, 0}, {260, 6}, Color::White());
        window.tierRects.push_back(&rect);
        tab.onClick.AddListener([ref, k] {
            // ShowTier counts from 1, so tab 0 asks for tier 1.
            if (ref) ref->ShowTier(k + 1);
        });
    }
    engine::Button& unlock = TextButton(world, g, "UnlockBtn", {0, 0}, {600, 160}, "", 28, {0.3f, 0.25f, 0.2f, 1});
    window.unlockBtn = &unlock.gameObject();
    window.unlockText = unlock.gameObject().Find("Label")->GetComponent<engine::UIText>();
    // Moved up to make room for the price line below it on the same button.
    window.unlockText->transform().SetLocalPosition({0, 25});
    window.price = &Text(world, unlock.gameObject(), "Price", {0, -35}, "", 26, Color::White(), {500, 40});
    unlock.onClick.AddListener([ref] {
        if (ref) ref->UnlockRare();
    });
    GameObject& options = Node(world, &g, "RogueOptions", {0, -10});
    window.rogueOptions = &options;
    for (int k = 0; k < 3; ++k) {
        RogueOption& option =
            BuildRogueOption(world, options, "RogueOption" + std::to_string(k), {-520.f + 520.f * k, 0}, "装 备");
        // Needed before the option is shown or pressed: it keeps the credit price off the button,
        // and AddEffectInShopScence returns without it.
        option.beginEffectWindow = ref;
        option.buyText->gameObject().parent()->GetComponent<engine::Button>()->onClick.AddListener(
            [o = engine::Ref<RogueOption>(&option)] {
                if (o) o->AddEffectInShopScence();
            });
        window.rogueOptionList.push_back(&option);
    }
    return window;
}

}  // namespace campaign
