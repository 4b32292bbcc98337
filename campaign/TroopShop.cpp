/*
 * Runs two shops: one sells troops and skills for the current run's coins, the other unlocks
 * skills permanently with profile money. In the run shop, the window deals random stock into its
 * options, and each option moves from its card to a purchase view or a skill view, depending on
 * whether the run holds the troop. Purchases change the shared run state and then broadcast an
 * update, which redraws the roster line. The unlock window lists troops in rows, remembers the
 * selected skill, and rebuilds the rows after a purchase. The builders create the widgets and
 * connect the buttons to these methods.
 */
#include "campaign/TroopShop.h"

#include <algorithm>

#include "battle/BattleAccess.h"
#include "campaign/CampaignUi.h"
#include "campaign/PerkWindows.h"
#include "data/GameData.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"

namespace campaign {

namespace {

using engine::Color;
using engine::GameObject;
using engine::World;

constexpr Color kRed{1, 0, 0, 1};
constexpr int kSkillUnlockPrice = 200;

// The button must have a child named "Label" carrying a UIText; the result is dereferenced without
// a test.
engine::UIText& LabelOf(engine::Button& button) {
    return *button.gameObject().Find("Label")->GetComponent<engine::UIText>();
}

// An unknown troop or a null entry yields a new empty list, so callers can ask for its size
// without a null test.
data::SharedList<data::SkillInfo> SkillsOf(const std::string& troopID) {
    const auto* skills = data::GameData::troopIDToSkillInfoList.find(troopID);
    return skills && *skills ? *skills : data::NewList<data::SkillInfo>();
}

}  // namespace

std::vector<data::Ptr<data::TroopInfo>> ShopTroops() {
    const auto& all = data::GameData::troopInfoList;
    std::vector<data::Ptr<data::TroopInfo>> stock;
    // The comparison comes first because the sizes are unsigned: with four entries, 4 - 6 would
    // wrap to a huge number. With ten entries the first four are considered.
    const size_t end = all.size() > 6 ? all.size() - 6 : 0;
    for (size_t k = 0; k < end; ++k)
        if (all[k] && !SkillsOf(all[k]->ID)->empty()) stock.push_back(all[k]);
    return stock;
}

// Level 0 costs 100 and level 3 costs 400.
int TroopRefreshCost(int gameLevel) { return 100 * gameLevel + 100; }

// ---- TroopOption ----

void TroopOption::SetData() {
    if (!troopInfo) return;
    const data::TroopInfo& t = *troopInfo;
    if (name) name->text = t.name;
    if (stats)
        stats->text = "攻击：" + FloatText(t.atk) + "\n血量：" + FloatText(t.hp) + "\n护盾：" + FloatText(t.def) +
                      "\n移速：" + FloatText(t.speed) + "\n阵营：" + t.color + "\n攻击类型：" + t.atkType +
                      "\n防御类型：" + t.defType;
    // Options are reused by each refresh, so the cover left by an earlier purchase has to go
    // before the new troop is offered.
    if (mask) mask->SetActive(false);
    // OnCardPressed, ShowLayer2_2 and BuySkill dereference this list, so SetData must have run
    // with a troop before they are used.
    skillInfos = SkillsOf(t.ID);
}

// Closes both views and forgets the selected skill. The troop on offer and the bought cover stay
// as they are.
void TroopOption::ReturnLayer1() {
    if (layer1_2) layer1_2->SetActive(false);
    if (layer2) layer2->SetActive(false);
    curSelectId = -1;
}

void TroopOption::OnCardPressed() {
    if (!troopInfo) return;
    run::PlayerData& run = battle::RunState();
    // Closes the other options so that one card at a time is open. This relies on the option being
    // a direct child of the window object.
    if (auto* window = gameObject().parent()->GetComponent<HSelectTroopWindow>())
        for (auto& other : window->troopOptions)
            if (other && other.get() != this) other->ReturnLayer1();
    if (!run.IfContainTroopInfo(troopInfo->ID)) {
        if (layer2) layer2->SetActive(false);
        if (layer1_2) layer1_2->SetActive(true);
        if (troopPrice) {
            troopPrice->text = std::to_string(troopInfo->price);
            // Having exactly the price is enough, here as in BuyTroop.
            troopPrice->color = run.playerCoins >= troopInfo->price ? Color::White() : kRed;
        }
        return;
    }
    if (layer1_2) layer1_2->SetActive(false);
    if (layer2) layer2->SetActive(true);
    const auto held = run.GetPlayerTroop(troopInfo->ID);
    for (size_t i = 0; i < skillMaskList.size(); ++i) {
        const bool has = i < skillInfos->size() && held && run::PlayerData::IfContainSkill(*held, (*skillInfos)[i]->ID);
        // The cover lies over skills already held and over buttons with no skill behind them. For
        // a troop with two skills, the third button is covered and its name is blank.
        if (skillMaskList[i]) skillMaskList[i]->SetActive(has || i >= skillInfos->size());
        if (skillNames[i]) skillNames[i]->text = i < skillInfos->size() ? (*skillInfos)[i]->name : "";
    }
    if (skillDes) skillDes->text = "";
    if (skillPrice) skillPrice->text = "";
}

void TroopOption::BuyTroop() {
    run::PlayerData& run = battle::RunState();
    // Nothing is charged unless there is a troop, enough coins and a free place in the roster. The
    // eighth troop can be bought, a ninth cannot.
    if (!troopInfo || run.playerCoins < troopInfo->price || run.playerTroops.size() >= kMaxRunRoster) return;
    // The run gets its own TroopInfo object rather than the catalogue's. BuySkill later adds to
    // the held troop, not to the entry that the shop offers again.
    run.playerTroops.push_back(std::make_shared<data::TroopInfo>(*troopInfo));
    run.playerCoins -= troopInfo->price;
    if (layer1_2) layer1_2->SetActive(false);
    if (mask) mask->SetActive(true);
    // Sent after the roster and coins have changed, so that a listener such as ShowRoster reads
    // the new state.
    events::EventCenter::Broadcast<>(events::EventType::PlayerTroopUpdate);
}

void TroopOption::ShowLayer2_2(int skill) {
    // All three buttons exist even when the troop has fewer skills, so an index such as 2 with two
    // skills must be ignored.
    if (skill < 0 || static_cast<size_t>(skill) >= skillInfos->size()) return;
    curSelectId = skill;
    const data::SkillInfo& s = *(*skillInfos)[static_cast<size_t>(skill)];
    if (skillDes) skillDes->text = s.name + "：" + s.skillDes;
    if (skillPrice) {
        skillPrice->text = std::to_string(s.price);
        skillPrice->color = battle::RunState().playerCoins >= s.price ? Color::White() : kRed;
    }
}

void TroopOption::BuySkill() {
    if (curSelectId < 0 || static_cast<size_t>(curSelectId) >= skillInfos->size() || !troopInfo) return;
    run::PlayerData& run = battle::RunState();
    const auto& skill = (*skillInfos)[static_cast<size_t>(curSelectId)];
    const auto held = run.GetPlayerTroop(troopInfo->ID);
    // Checking the held skills again stops the same skill being paid for and added twice.
    if (!held || run.playerCoins < skill->price || run::PlayerData::IfContainSkill(*held, skill->ID)) return;
    held->skillList.push_back(skill);
    run.playerCoins -= skill->price;
    if (skillMaskList[static_cast<size_t>(curSelectId)])
        skillMaskList[static_cast<size_t>(curSelectId)]->SetActive(true);
    // Dropping the selection makes another press on the buy button do nothing until a skill is
    // chosen again.
    curSelectId = -1;
    if (skillPrice) skillPrice->text = "";
    events::EventCenter::Broadcast<>(events::EventType::PlayerTroopUpdate);
}

// ---- HSelectTroopWindow ----

void HSelectTroopWindow::Start() {
    RefreshAllTroopOption();
    run::PlayerData& run = battle::RunState();
    // Gives back the fee that the refresh above has just taken, so the first stock costs nothing
    // to a player who could pay it. At level 1, 200 coins go out and come back.
    run.playerCoins += TroopRefreshCost(run.gameLevel);
    if (refreshCost) refreshCost->text = "刷新\n\n" + std::to_string(TroopRefreshCost(run.gameLevel));
    events::EventCenter::AddListener<>(events::EventType::PlayerTroopUpdate, this, &HSelectTroopWindow::ShowRoster);
    ShowRoster();
}

void HSelectTroopWindow::Update() {
    run::PlayerData& run = battle::RunState();
    // Checked every frame, so the colour follows the coins whichever purchase or reward changed
    // them.
    if (refreshCost) refreshCost->color = run.playerCoins - TroopRefreshCost(run.gameLevel) < 0 ? kRed : Color::White();
}

void HSelectTroopWindow::RefreshAllTroopOption() {
    run::PlayerData& run = battle::RunState();
    const int cost = TroopRefreshCost(run.gameLevel);
    if (run.playerCoins < cost) return;
    run.playerCoins -= cost;
    std::vector<data::Ptr<data::TroopInfo>> stock = ShopTroops();
    for (auto& option : troopOptions) {
        if (!option || stock.empty()) continue;
        // The index is drawn from what is left, and the chosen troop is erased below, so one
        // refresh never takes the same stock entry twice. When the stock runs out, the remaining
        // options keep what they had.
        const auto at = static_cast<size_t>(world().random().Range(0, static_cast<int>(stock.size())));
        // Closes any view opened for the old troop before the new one replaces it. SetData comes
        // last because it reads troopInfo.
        option->ReturnLayer1();
        option->troopInfo = stock[at];
        option->SetData();
        stock.erase(stock.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void HSelectTroopWindow::ShowRoster() {
    if (!roster) return;
    const run::PlayerData& run = battle::RunState();
    std::string line = "队伍 " + std::to_string(run.playerTroops.size()) + "/" + std::to_string(kMaxRunRoster) + "：";
    // The number in brackets is how many skills the troop holds.
    for (const auto& t : run.playerTroops) line += " " + t->name + "(" + std::to_string(t->skillList.size()) + ")";
    roster->text = line;
}

HSelectTroopWindow& BuildTroopShop(World& world, GameObject& parent, engine::Vec2 at) {
    GameObject& g = Node(world, &parent, "HSelectTroopWindow", at);
    Image(world, g, "Bg", {0, 0}, {1500, 360}, kPanelColour);
    auto& window = g.AddComponent<HSelectTroopWindow>();
    for (int k = 0; k < 3; ++k) {
        // The options stand at x = -560, -140 and 280. They are made directly under the window
        // object because OnCardPressed looks for the window on its parent.
        GameObject& o = Node(world, &g, "TroopOption" + std::to_string(k), {-560.f + 420.f * k, 10});
        auto& option = o.AddComponent<TroopOption>();
        // The button handlers capture this Ref and test it before each call, instead of holding a
        // bare reference to the option.
        engine::Ref<TroopOption> ref(&option);
        engine::Button& card =
            TextButton(world, o, "Layer1_1MaskBtn", {0, 0}, {400, 320}, "", 18, {0.15f, 0.18f, 0.25f, 1});
        card.onClick.AddListener([ref] {
            if (ref) ref->OnCardPressed();
        });
        option.name = &LabelOf(card);
        option.name->transform().SetLocalPosition({0, 135});
        option.name->fontSize = 26;
        option.stats = &Text(world, card.gameObject(), "TroopDes", {-60, -20}, "", 18, kDimColour, {260, 230},
                             engine::TextAlign::Left);
        GameObject& buyView = Node(world, &o, "Layer1_2", {110, -40});
        option.troopPrice = &Text(world, buyView, "TroopPrice", {0, 60}, "", 26, Color::White(), {160, 36});
        TextButton(world, buyView, "BuyTroopBtn", {0, 0}, {160, 60}, "购买", 24).onClick.AddListener([ref] {
            if (ref) ref->BuyTroop();
        });
        buyView.SetActive(false);
        option.layer1_2 = &buyView;
        GameObject& skills = Node(world, &o, "Layer2", {110, 0});
        for (int s = 0; s < 3; ++s) {
            engine::Button& b =
                TextButton(world, skills, "SkillBtn" + std::to_string(s), {0, 110.f - 55.f * s}, {170, 48}, "", 16);
            // Each button adds one name here and one cover below. OnCardPressed uses the same
            // index for both lists, so they must stay equally long and in the same order as the
            // skills.
            option.skillNames.push_back(&LabelOf(b));
            b.onClick.AddListener([ref, s] {
                if (ref) ref->ShowLayer2_2(s);
            });
            GameObject& m = Node(world, &b.gameObject(), "SkillMask", {0, 0});
            Image(world, m, "Cover", {0, 0}, {170, 48}, {0, 0, 0, 0.6f}, "", true);
            option.skillMaskList.push_back(&m);
        }
        option.skillDes = &Text(world, skills, "SkillDes", {0, -70}, "", 14, kDimColour, {180, 50});
        option.skillPrice = &Text(world, skills, "SkillPrice", {-60, -125}, "", 20, Color::White(), {60, 30});
        TextButton(world, skills, "BuySkillBtn", {40, -125}, {120, 44}, "购买", 20).onClick.AddListener([ref] {
            if (ref) ref->BuySkill();
        });
        skills.SetActive(false);
        option.layer2 = &skills;
        GameObject& m = Node(world, &o, "Mask", {0, 0});
        Image(world, m, "Cover", {0, 0}, {400, 320}, {0, 0, 0, 0.6f}, "", true);
        Text(world, m, "Bought", {0, 0}, "已购买", 30, kDimColour, {300, 40});
        m.SetActive(false);
        option.mask = &m;
        window.troopOptions.push_back(&option);
    }
    engine::Button& refresh = TextButton(world, g, "RefreshBtn", {690, 10}, {100, 140}, "", 20);
    window.refreshCost = &LabelOf(refresh);
    refresh.onClick.AddListener([w = engine::Ref<HSelectTroopWindow>(&window)] {
        if (w) w->RefreshAllTroopOption();
    });
    window.roster = &Text(world, g, "HPlayerTroopWindow", {0, -200}, "", 20, Color::White(), {1500, 36});
    return window;
}

// ---- TroopLevelUpWindow ----

void TroopLevelUpWindow::Start() { ShowLevelUpOptions(); }

// unlocktroopNum is the row count, the row's name suffix and its vertical place all at once. It
// must be zero and the old rows gone before this runs again, as TryBuySkill arranges. At most 15
// rows are made, the last at y = -644.
void TroopLevelUpWindow::ShowLevelUpOptions() {
    if (!content) return;
    engine::Ref<TroopLevelUpWindow> self(this);
    for (const auto& troop : data::GameData::troopInfoList) {
        if (unlocktroopNum >= 15) break;
        if (!troop || troop->locked != 0) continue;
        const float y = -46.f * static_cast<float>(unlocktroopNum);
        GameObject& row = Node(world(), content.get(), "TroopLevelUpOption" + std::to_string(unlocktroopNum), {0, y});
        Text(world(), row, "Name", {-420, 0}, troop->name, 20, Color::White(), {200, 40});
        const auto skills = SkillsOf(troop->ID);
        for (size_t s = 0; s < 3 && s < skills->size(); ++s) {
            const auto skill = (*skills)[s];
            engine::Button& b =
                TextButton(world(), row, "SkillIcon" + std::to_string(s), {-200.f + 210.f * s, 0}, {200, 40},
                           skill->name + (skill->locked != 0 ? " (锁)" : ""), 16,
                           skill->locked != 0 ? Color{0.3f, 0.3f, 0.3f, 1} : Color{0.2f, 0.4f, 0.3f, 1});
            // The troop and skill are captured by value, so the handler keeps its own pointers
            // after the loop has moved on.
            b.onClick.AddListener([self, troop, skill] {
                if (self) self->SelectSkill(troop, skill);
            });
        }
        ++unlocktroopNum;
    }
}

// Only selects and describes; money is spent in TryBuySkill. Both pointers are expected to be set,
// since the skill is read without a test.
void TroopLevelUpWindow::SelectSkill(const data::Ptr<data::TroopInfo>& troop, const data::Ptr<data::SkillInfo>& skill) {
    curTroop = troop;
    curSkillInfo = skill;
    if (detail) detail->text = skill->name + "：" + skill->skillDes;
    if (buyLabel) buyLabel->text = skill->locked != 0 ? "解锁 200" : "已解锁";
}

void TroopLevelUpWindow::TryBuySkill() {
    if (!curSkillInfo || !curTroop || curSkillInfo->locked == 0) return;
    data::PlayerInfo& profile = *data::GameData::playerInfo;
    if (profile.PlayerMoney < kSkillUnlockPrice) {
        if (buyLabel) FlashRed(*buyLabel, 1, 0.2f);
        return;
    }
    // The lock and the money are both changed before either save is called, so neither save runs
    // halfway through the purchase.
    curSkillInfo->locked = 0;
    profile.PlayerMoney -= kSkillUnlockPrice;
    data::GameData::SavePlayerInfos(data::GameData::playerInfo);
    data::GameData::SaveSkillInfos(curTroop->ID);
    if (buyLabel) buyLabel->text = "已解锁";
    // The rows again, the unlocked skill without its lock.
    std::vector<GameObject*> rows;
    // The rows are collected first so that destroying them cannot disturb the list being walked.
    // Rows already being destroyed are skipped.
    for (const auto& c : content->children())
        if (!c->IsDestroying()) rows.push_back(c.get());
    for (GameObject* r : rows) world().Destroy(*r);
    // Without this reset the new rows would start below the old places and reach the limit of 15
    // too early.
    unlocktroopNum = 0;
    ShowLevelUpOptions();
}

TroopLevelUpWindow& BuildTroopLevelUpWindow(World& world, GameObject& parent, engine::Vec2 at) {
    GameObject& g = Node(world, &parent, "TroopLevelUpWindow", at);
    Image(world, g, "Bg", {0, 0}, {1100, 860}, kPanelColour, "", true);
    auto& window = g.AddComponent<TroopLevelUpWindow>();
    window.content = &Node(world, &g, "Content", {0, 360});
    window.detail = &Text(world, g, "SkillDes", {-120, -360}, "", 18, kDimColour, {760, 60});
    engine::Button& buy = TextButton(world, g, "BuySkillBtn", {400, -360}, {220, 60}, "", 22);
    window.buyLabel = &LabelOf(buy);
    buy.onClick.AddListener([w = engine::Ref<TroopLevelUpWindow>(&window)] {
        if (w) w->TryBuySkill();
    });
    // Closing only hides the window. Its rows and selection remain for the next time it is shown.
    TextButton(world, g, "CloseBtn", {500, 400}, {80, 50}, "X", 26).onClick.AddListener([&g] { g.SetActive(false); });
    return window;
}

}  // namespace campaign
