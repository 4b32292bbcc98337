/*
 * Lets the player hire mercenaries during a run: random offers are bought with the run's credit
 * into slots that must first be unlocked. The run's helper array is the real state, and each
 * slot's ID tells whether it is locked, open or filled. Buying, selling and unlocking change that
 * array and the credit, then broadcast UpdateHelpers; the window listens and copies the array back
 * into its icons and offer labels. The icons' flags are thus a mirror, but the purchase and unlock
 * code reads them, so they must be refreshed after each change to the array.
 */
#include "campaign/HelperWindow.h"

#include <algorithm>

#include "battle/BattleAccess.h"
#include "campaign/CampaignUi.h"
#include "campaign/PerkWindows.h"
#include "data/GameData.h"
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

// Returns the run's own array by reference, so writing to an element changes the run itself.
data::HelperArray& Slots() { return *battle::RunState().helperTroopInfoArray; }

void BroadcastHelpers() { events::EventCenter::Broadcast<>(events::EventType::UpdateHelpers); }

}  // namespace

// ---- HelperOption ----

void HelperOption::ShowSkillIcons() {
    if (!thisTroopInfo) return;
    // The hiring price is a fifth of the record's price in whole numbers, so 52 gives 10.
    // TryBuyTroop charges this stored value, which means an offer must have been shown before it
    // can be bought.
    price = static_cast<float>(thisTroopInfo->price / 5);
    if (troopName) troopName->text = thisTroopInfo->name;
    if (buyText) buyText->text = (IfContainHelper(thisTroopInfo->ID) != -1 ? "增加数目 " : "购买 ") + FloatText(price);
}

// Gives the slot index of a troop already hired, or -1. Null slots are skipped.
int HelperOption::IfContainHelper(const std::string& id) {
    const data::HelperArray& slots = Slots();
    for (size_t k = 0; k < slots.size(); ++k)
        if (slots[k] && slots[k]->ID == id) return static_cast<int>(k);
    return -1;
}

void HelperOption::TryBuyTroop() {
    if (!thisTroopInfo || !helperWindow) return;
    run::PlayerData& run = battle::RunState();
    // Credit equal to the price is enough: 10 buys an offer at 10 and leaves 0.
    if (run.credit < price) {
        if (buyText) FlashRed(*buyText, 1, 0.2f);
        return;
    }
    data::HelperArray& slots = Slots();
    const int held = IfContainHelper(thisTroopInfo->ID);
    // A troop already hired grows in its own slot and needs no free one, so one kind never fills
    // two slots by this route.
    if (held != -1) {
        slots[static_cast<size_t>(held)]->helperNum += 1;
        run.credit -= price;
    } else {
        HelperIcon* free = nullptr;
        for (auto& icon : helperWindow->helperIcons)
            if (icon && icon->ifUnlocked && !icon->ifHaveTroop) {
                free = icon.get();
                break;
            }
        if (free) {
            // The slot gets its own copy of the record. The offer's record comes from the shared
            // game data, and counting helpers on it directly would change it for every other user.
            auto hired = std::make_shared<data::TroopInfo>(*thisTroopInfo);
            hired->helperNum += 1;
            slots[static_cast<size_t>(free->id)] = hired;
            run.credit -= price;
            free->ifHaveTroop = true;
            if (buyText) buyText->text = "增加数目 " + FloatText(price);
            run::SaveResumeData();
            BroadcastHelpers();
            return;
        }
        // No slot is free: no credit is taken, and the hint appears on the unlock button's label.
        if (helperWindow->unlockOrSoldText) {
            helperWindow->unlockOrSoldText->text = "请先解锁雇佣兵槽位";
            FlashRed(*helperWindow->unlockOrSoldText, 0, 1);
        }
    }
    BroadcastHelpers();
}

// ---- HelperIcon ----

void HelperIcon::ShowHelperUcon() {
    // A slot's ID carries its state: null or kEmptyID is locked, kOpenHelperSlotID is unlocked but
    // empty, and anything else is a hired troop.
    const bool hired = thisTroopInfo && thisTroopInfo->ID != data::kEmptyID && thisTroopInfo->ID != kOpenHelperSlotID;
    if (name) name->text = hired ? thisTroopInfo->name : "";
    if (num) num->text = "* " + std::to_string(hired ? thisTroopInfo->helperNum : 0);
    if (lockedMask) lockedMask->SetActive(!thisTroopInfo || thisTroopInfo->ID == data::kEmptyID);
}

void HelperIcon::SelectThisHelper() {
    if (!helperWindow) return;
    // Exactly one icon keeps its line, because the loop switches off the others while it switches
    // this one on.
    for (auto& icon : helperWindow->helperIcons)
        if (icon && icon->selectedRect) icon->selectedRect->SetActive(icon.get() == this);
    helperWindow->curSelectedIcon = this;
    engine::UIText* label = helperWindow->unlockOrSoldText.get();
    if (!label) return;
    // The shared button's label follows the slot's state, in the same three cases that
    // UnlockOrSoldHelper acts on: unlock, sell, or nothing to do.
    if (!ifUnlocked)
        label->text = "解锁雇佣兵槽\n花费100";
    else if (ifHaveTroop && thisTroopInfo)
        label->text = "出售\n获得：" + std::to_string(thisTroopInfo->helperNum * thisTroopInfo->price / 10) + "信用点";
    else
        label->text = "已解锁雇佣兵槽";
}

// ---- HelperWindow ----

void HelperWindow::Start() {
    InitHelpers();
    // The listener is added before the broadcast so that the window hears it. UpdateHelpers then
    // sets ifUnlocked from the saved slots, which the loop below reads to lift the mask.
    events::EventCenter::AddListener<>(events::EventType::UpdateHelpers, this, &HelperWindow::UpdateHelpers);
    BroadcastHelpers();
    for (auto& icon : helperIcons)
        if (icon && icon->ifUnlocked && helpersMask) helpersMask->SetActive(false);
}

void HelperWindow::InitHelpers() {
    std::vector<data::Ptr<data::TroopInfo>> candidates;
    for (const auto& troop : data::GameData::troopInfoList) {
        // Offers are drawn from the first 15 records only.
        if (candidates.size() >= 15) break;
        candidates.push_back(troop);
    }
    for (auto& option : helperOptions) {
        if (!option || candidates.empty()) continue;
        const auto at = static_cast<size_t>(world().random().Range(0, static_cast<int>(candidates.size())));
        option->thisTroopInfo = candidates[at];
        option->ShowSkillIcons();
        // A drawn record leaves the pool, so two offers in one draw do not come from the same
        // entry.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void HelperWindow::RefreshHelpers() {
    run::PlayerData& run = battle::RunState();
    const float cost = 100.f * static_cast<float>(refreshCount);
    // The credit must exceed the cost, so with refreshCount at 2 a credit of exactly 200 is
    // refused. The count rises only after a paid refresh, making each one 100 dearer than the
    // last.
    if (!(run.credit > cost)) {
        if (refreshText) FlashRed(*refreshText, 0, 0.2f);
        return;
    }
    run.credit -= cost;
    InitHelpers();
    refreshCount += 1;
    if (refreshText) refreshText->text = "刷新\n\n" + std::to_string(100 * refreshCount);
}

void HelperWindow::UpdateHelpers() {
    const data::HelperArray& slots = Slots();
    for (auto& icon : helperIcons) {
        if (!icon) continue;
        // The icon shares the slot's record instead of copying it, so a rise in helperNum is seen
        // here too. Its id must be a valid index of the array.
        icon->thisTroopInfo = slots[static_cast<size_t>(icon->id)];
        const std::string& id = icon->thisTroopInfo ? icon->thisTroopInfo->ID : data::kEmptyID;
        if (id != data::kEmptyID) {
            if (icon->lockedMask) icon->lockedMask->SetActive(false);
            icon->ifUnlocked = true;
            icon->ifHaveTroop = id != kOpenHelperSlotID;
        } else {
            if (icon->lockedMask) icon->lockedMask->SetActive(true);
            icon->ifHaveTroop = false;
        }
        icon->ShowHelperUcon();
    }
    // An offer's label depends on whether its troop is already hired, so the offers are redrawn
    // whenever the slots change.
    for (auto& option : helperOptions)
        if (option) option->ShowSkillIcons();
}

void HelperWindow::UnlockOrSoldHelper() {
    HelperIcon* icon = curSelectedIcon.get();
    if (!icon) return;  // nothing selected: the button does nothing
    run::PlayerData& run = battle::RunState();
    data::HelperArray& slots = Slots();
    // A reference to the array element, so assigning to it below replaces the record in the run.
    auto& slot = slots[static_cast<size_t>(icon->id)];
    if (icon->ifUnlocked && icon->ifHaveTroop) {
        // The payment is read from the old record and has to come before the slot is replaced.
        run.credit += static_cast<float>(slot->helperNum * (slot->price / 10));
        slot = std::make_shared<data::TroopInfo>();
        slot->ID = kOpenHelperSlotID;
        icon->ifHaveTroop = false;
        BroadcastHelpers();
        run::SaveResumeData();
        icon->SelectThisHelper();
        return;
    }
    if (icon->ifUnlocked) return;
    // A credit of exactly 100 is not enough; 101 unlocks the slot and leaves 1.
    if (run.credit > 100) {
        icon->ifUnlocked = true;
        slot = std::make_shared<data::TroopInfo>();
        slot->ID = kOpenHelperSlotID;
        run.credit -= 100;
        BroadcastHelpers();
        if (helpersMask) helpersMask->SetActive(false);
        run::SaveResumeData();
        // Selecting the slot again rewrites the button's label for its new state.
        icon->SelectThisHelper();
        return;
    }
    if (unlockOrSoldText) FlashRed(*unlockOrSoldText, 0, 0.2f);
}

HelperWindow& BuildHelperWindow(World& world, GameObject& parent, engine::Vec2 at) {
    GameObject& g = Node(world, &parent, "HelperWindow", at);
    Image(world, g, "Bg", {0, 0}, {900, 330}, kPanelColour);
    Text(world, g, "Title", {0, 140}, "雇佣兵", 28, kGoldColour, {400, 40});
    auto& window = g.AddComponent<HelperWindow>();
    engine::Ref<HelperWindow> ref(&window);
    for (int k = 0; k < 3; ++k) {
        GameObject& o = Node(world, &g, "HelperOption" + std::to_string(k), {-320.f + 240.f * k, 60});
        auto& option = o.AddComponent<HelperOption>();
        option.helperWindow = ref;
        option.troopName = &Text(world, o, "Name", {0, 20}, "", 22, Color::White(), {230, 30});
        engine::Button& buy = TextButton(world, o, "BuyBtn", {0, -25}, {220, 50}, "", 20);
        // Relies on TextButton naming its text child "Label"; the lookup is not checked.
        option.buyText = buy.gameObject().Find("Label")->GetComponent<engine::UIText>();
        buy.onClick.AddListener([o = engine::Ref<HelperOption>(&option)] {
            if (o) o->TryBuyTroop();
        });
        window.helperOptions.push_back(&option);
    }
    engine::Button& refresh = TextButton(world, g, "RefreshBtn", {370, 60}, {130, 110}, "刷新\n\n100", 20);
    window.refreshText = refresh.gameObject().Find("Label")->GetComponent<engine::UIText>();
    refresh.onClick.AddListener([ref] {
        if (ref) ref->RefreshHelpers();
    });
    GameObject& slotsRow = Node(world, &g, "HelperIcons", {-120, -80});
    for (int k = 0; k < 5; ++k) {
        engine::Button& b =
            TextButton(world, slotsRow, "HelperIcon" + std::to_string(k), {-260.f + 130.f * k, 0}, {120, 100}, "", 18);
        auto& icon = b.gameObject().AddComponent<HelperIcon>();
        icon.helperWindow = ref;
        // The id is the slot's index in the run's helper array, so that array needs at least as
        // many entries as there are icons here.
        icon.id = k;
        icon.name = b.gameObject().Find("Label")->GetComponent<engine::UIText>();
        // Moves the name up to make room for the count, which sits at -25 in the same button.
        icon.name->transform().SetLocalPosition({0, 15});
        icon.num = &Text(world, b.gameObject(), "Num", {0, -25}, "* 0", 18, Color::White(), {110, 26});
        GameObject& rect = Node(world, &b.gameObject(), "SelectedRect", {0, -56});
        Image(world, rect, "Line", {0, 0}, {120, 6}, kGoldColour);
        rect.SetActive(false);
        icon.selectedRect = &rect;
        // The lock drawn over the slot; presses go through to the slot to select it.
        GameObject& lock = Node(world, &b.gameObject(), "LockedMask", {0, 0});
        Image(world, lock, "Cover", {0, 0}, {120, 100}, {0, 0, 0, 0.55f});
        Text(world, lock, "Lock", {0, 0}, "未解锁", 26, kDimColour, {110, 40});
        icon.lockedMask = &lock;
        b.onClick.AddListener([i = engine::Ref<HelperIcon>(&icon)] {
            if (i) i->SelectThisHelper();
        });
        window.helperIcons.push_back(&icon);
    }
    engine::Button& sell = TextButton(world, g, "UnlockOrSoldBtn", {370, -80}, {180, 100}, "选择槽位", 20);
    window.unlockOrSoldText = sell.gameObject().Find("Label")->GetComponent<engine::UIText>();
    sell.onClick.AddListener([ref] {
        if (ref) ref->UnlockOrSoldHelper();
    });
    return window;
}

}  // namespace campaign
