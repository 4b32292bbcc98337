// The between-levels windows' prices and thresholds, pressed on the real scene.
#include <set>

#include "campaign/HelperWindow.h"
#include "campaign/PerkWindows.h"
#include "campaign/ScenceLoadManager.h"
#include "campaign/TroopShop.h"
#include "engine/ui/Widgets.h"
#include "tests/campaign/CampaignFixture.h"

namespace campaigntest {

// Clicks through the mercenary, perk and troop windows of the between-levels scene and checks
// credit, coins, labels and run state after each click. OpenShop must come first: it fixes the run
// state, then loads the scene over it. Label reads back what a window shows, while Slot reads what
// the click left in the run. Most expected prices are worked out from the record on offer, so the
// checks hold whichever troop or perk is drawn.
class RunWindowsTest : public CampaignTest {
protected:
    // The reset comes first, so the level, stage and credit set after it survive. The case loops
    // call this once per case, which keeps one case's purchases out of the next.
    void OpenShop(float credit) {
        OpenGame();
        run().ResetPlayerData();
        run().curLevelID = data::GameData::AllRogueLevelInfoList[0][0]->ID;
        run().gameLevel = 1;
        run().credit = credit;
        world->LoadSceneNow(campaign::kRogueShopScene);
        player->Step(2);
    }
    std::string Label(const std::string& root, const std::string& path) {
        return player->Find(root, path).GetComponent<engine::UIText>()->text;
    }
    // Looks the entry up at each call, so a slot whose record changes after a click is seen with
    // its new one.
    data::Ptr<data::TroopInfo> Slot(int k) { return (*run().helperTroopInfoArray)[static_cast<size_t>(k)]; }
};

TEST_F(RunWindowsTest, ASlotOpensOnlyAboveOneHundredCreditAndHiringFillsItThenRaisesItsCount) {
    // The threshold is strict: 100 leaves the slot empty and the credit whole, 100.5 opens it and
    // leaves 0.5.
    for (const float credit : {100.f, 100.5f}) {
        SCOPED_TRACE(credit);
        OpenShop(credit);
        player->Click("HelperWindow", "HelperIcons/HelperIcon0");
        EXPECT_EQ(Label("HelperWindow", "UnlockOrSoldBtn/Label"), "解锁雇佣兵槽\n花费100");
        player->Click("HelperWindow", "UnlockOrSoldBtn");
        EXPECT_EQ(Slot(0)->ID, credit > 100 ? campaign::kOpenHelperSlotID : data::kEmptyID);
        EXPECT_FLOAT_EQ(run().credit, credit > 100 ? 0.5f : 100.f);
    }
    // Hiring: price / 5 credit, the first open slot, count 1; again: count 2, same slot.
    run().credit = 1000;
    auto* option = player->Find("HelperWindow", "HelperOption0").GetComponent<campaign::HelperOption>();
    // Integer division drops the remainder: a troop priced 57 costs 11, and the label and the
    // payments below must agree on that.
    const int price = option->thisTroopInfo->price / 5;
    EXPECT_EQ(Label("HelperWindow", "HelperOption0/BuyBtn/Label"), "购买 " + std::to_string(price));
    // The first click fills slot 0, the next two raise its count to 3. Each costs the same, and
    // slot 1 stays empty because only slot 0 was opened.
    player->Click("HelperWindow", "HelperOption0/BuyBtn");
    player->Click("HelperWindow", "HelperOption0/BuyBtn");
    player->Click("HelperWindow", "HelperOption0/BuyBtn");
    EXPECT_EQ(Slot(0)->ID, option->thisTroopInfo->ID);
    EXPECT_EQ(Slot(0)->helperNum, 3);
    EXPECT_EQ(Slot(1)->ID, data::kEmptyID);
    EXPECT_FLOAT_EQ(run().credit, 1000.f - 3.f * static_cast<float>(price));
    EXPECT_EQ(Label("HelperWindow", "HelperOption0/BuyBtn/Label"), "增加数目 " + std::to_string(price));
    // Selling: the label divides the product, the sale divides the price first.
    player->Click("HelperWindow", "HelperIcons/HelperIcon0");
    const int troopPrice = Slot(0)->price;
    EXPECT_EQ(Label("HelperWindow", "UnlockOrSoldBtn/Label"),
              "出售\n获得：" + std::to_string(3 * troopPrice / 10) + "信用点");
    const float before = run().credit;
    player->Click("HelperWindow", "UnlockOrSoldBtn");
    // For three troops priced 57 the label promises 3 * 57 / 10 = 17, but the sale pays 3 * (57 /
    // 10) = 15. Changing either formula breaks one of the two checks.
    EXPECT_FLOAT_EQ(run().credit, before + static_cast<float>(3 * (troopPrice / 10)));
    // A sold slot goes back to open, not to empty, so hiring into it again needs no second
    // unlocking.
    EXPECT_EQ(Slot(0)->ID, campaign::kOpenHelperSlotID);
    const nlohmann::json saved = Saved("ResumePlayerData.json");
    EXPECT_EQ(saved["resumePlayerData"]["helperTroopIDArray"][0]["ID"], campaign::kOpenHelperSlotID);
}

TEST_F(RunWindowsTest, RefreshesCostOneHundredThenTwoHundredAndRefuseTooLittleCredit) {
    struct Case {
        const char* root;
        float credit;
        bool refreshed;
    };
    // The mercenary offer wants more than the cost, the perk offer at least the cost.
    for (const Case& c : {Case{"HelperWindow", 100, false}, Case{"HelperWindow", 101, true},
                          Case{"SelectRogueEffectWindow", 99, false}, Case{"SelectRogueEffectWindow", 100, true}}) {
        SCOPED_TRACE(std::string(c.root) + " " + std::to_string(c.credit));
        OpenShop(c.credit);
        player->Click(c.root, "RefreshBtn");
        // Traced: 101 at the mercenaries leaves 1, 100 at the perks leaves 0, and the two refused
        // cases keep their 100 and 99.
        EXPECT_FLOAT_EQ(run().credit, c.refreshed ? c.credit - 100 : c.credit);
        // The next price appears only after a paid refresh; a refused one still shows 100.
        EXPECT_EQ(Label(c.root, "RefreshBtn/Label"), c.refreshed ? "刷新\n\n200" : "刷新\n\n100");
    }
}

TEST_F(RunWindowsTest, APerkBoughtCostsItsRarityPriceAndLeavesItsPool) {
    OpenShop(120);
    auto* option = player->Find("SelectRogueEffectWindow", "RogueOption0").GetComponent<campaign::RogueOption>();
    // Held from before the purchase, so the later checks name the perk that was on offer.
    const auto perk = option->curEffectInfo;
    ASSERT_TRUE(perk);
    EXPECT_EQ(Label("SelectRogueEffectWindow", "RogueOption0/Rare"), campaign::RareLabel(perk->Rare));
    EXPECT_EQ(Label("SelectRogueEffectWindow", "RogueOption0/BuyBtn/Label"),
              "购 买\n" + campaign::FloatText(campaign::RareCredit(perk->Rare)));
    player->Click("SelectRogueEffectWindow", "RogueOption0/BuyBtn");
    EXPECT_FLOAT_EQ(run().credit, 120 - campaign::RareCredit(perk->Rare));
    ASSERT_EQ(run().effectIDs->size(), 1u);
    EXPECT_EQ(run().effectIDs->front(), perk->ID);
    // The pools are indexed by rarity, so only the list the perk came from is searched.
    for (const auto& p : *run().allEffectInfos[static_cast<size_t>(perk->Rare)]) EXPECT_NE(p->ID, perk->ID);
    EXPECT_EQ(Label("SelectRogueEffectWindow", "RogueOption0/BuyBtn/Label"), "已购买");
    EXPECT_TRUE(player->Find("EffectWindow", "ImgContent").childCount() >= 1);
}

TEST_F(RunWindowsTest, TheTroopShopOffersDeployableTroopsOnlyAndItsFirstDrawIsFree) {
    OpenShop(0);
    EXPECT_EQ(run().playerCoins, run().InitCoins()) << "the first offer of a visit is paid and given back";
    const auto stock = campaign::ShopTroops();
    for (const auto& t : stock) EXPECT_NE(t->ID, "001000100");
    const auto& all = data::GameData::troopInfoList;
    // The last six records of the troop list must stay out of the stock. The subtraction is
    // unsigned, so the list needs at least six entries.
    for (size_t k = all.size() - 6; k < all.size(); ++k)
        for (const auto& t : stock) EXPECT_NE(t->ID, all[k]->ID);
    // Each round inspects an offer and then refreshes it, so round 0 sees the free one. Coins are
    // set back to 10000 each time, and the same cost is expected in every round.
    for (int r = 0; r < 3; ++r) {
        std::set<std::string> offered;
        for (int k = 0; k < 3; ++k) {
            auto* o = player->Find("HSelectTroopWindow", "TroopOption" + std::to_string(k))
                          .GetComponent<campaign::TroopOption>();
            EXPECT_NE(o->troopInfo->ID, "001000100");
            offered.insert(o->troopInfo->ID);
        }
        // A set drops duplicates, so a size of 3 means three different troops.
        EXPECT_EQ(offered.size(), 3u);
        run().playerCoins = 10000;
        player->Click("HSelectTroopWindow", "RefreshBtn");
        EXPECT_EQ(run().playerCoins, 10000 - campaign::TroopRefreshCost(1));
    }
    // Buying the first offer: its price, into the roster.
    auto* o = player->Find("HSelectTroopWindow", "TroopOption0").GetComponent<campaign::TroopOption>();
    const int coins = run().playerCoins;
    player->Click("HSelectTroopWindow", "TroopOption0/Layer1_1MaskBtn");
    player->Click("HSelectTroopWindow", "TroopOption0/Layer1_2/BuyTroopBtn");
    // The price is read after the purchase, which relies on the option keeping its record once
    // sold.
    EXPECT_EQ(run().playerCoins, coins - o->troopInfo->price);
    EXPECT_TRUE(run().IfContainTroopInfo(o->troopInfo->ID));
}

}  // namespace campaigntest
