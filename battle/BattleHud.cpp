/*
 * Keeps the battle screen's labels in step with the run and the profile, and builds the damage
 * list of a result window. The labels poll their value each frame and rewrite the text only when
 * it changed. The damage list is filled on request from the battle manager's two statistics
 * tables, dealt and taken, which share the same unit keys.
 */
#include "battle/BattleHud.h"

#include <algorithm>

#include "battle/BattleAccess.h"
#include "battle/BattleManager.h"
#include "battle/BattleRules.h"
#include "battle/TroopDamageWindow.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "engine/core/World.h"
#include "run/PlayerData.h"

namespace battle {

void GameLevelWindow::Start() { gameObject().SetActive(!data::IsStoryLevelID(RunState().curLevelID)); }

void GameLevelWindow::Update() {
    // The label is tested first, so a value is not marked as shown while there is no label to show
    // it.
    if (const int level = RunState().gameLevel; gameLevel && shownLevel_.Changed(level))
        gameLevel->text = "关卡进度： " + std::to_string(level) + "/9";
}

void PlayerCoinWindow::Update() {
    if (const int money = data::GameData::playerInfo->PlayerMoney; playerCoins && shownMoney_.Changed(money))
        playerCoins->text = "当前金币： " + std::to_string(money);
}

void PlayerCoinWindow::GetRich() {
    data::GameData::playerInfo->PlayerMoney += 1000;
    data::GameData::SavePlayerInfos(data::GameData::playerInfo);
}

namespace {

// The statistics know a unit by the first nine letters of its root's name; for the
// towers ("PlayerPortalTower", "EnemyPortalTower") that is no troop identifier, so
// their rows take the icon of the tower's own record.
std::string RowIcon(const std::string& id) {
    // Nine letters of the tower names are "PlayerPor" and "EnemyPort"; any other key is looked up
    // unchanged, and one without a record gets an empty icon path.
    std::string troop = id;
    if (id == std::string("PlayerPortalTower").substr(0, 9)) troop = "001000100";
    if (id == std::string("EnemyPortalTower").substr(0, 9)) troop = "001100000";
    const auto* record = data::GameData::troopIDToInfo.find(troop);
    return record && *record ? (*record)->iconPath : "";
}

}  // namespace

void BattleEndWindow::UpdataDataScroll() {
    BattleManager* battle = CurrentBattle();
    if (!battle) return;
    float maxDealt = 0, maxHurt = 0;
    for (const auto& [id, amount] : battle->troopDealDamageDic) maxDealt = std::max(maxDealt, amount);
    for (const auto& [id, amount] : battle->troopGetHurtDic) maxHurt = std::max(maxHurt, amount);
    int rows = 0;
    for (const auto& [id, dealt] : battle->troopDealDamageDic) {
        engine::GameObject& row = world().Instantiate(TroopDamageWindow, content.get());
        const std::string icon = RowIcon(id);
        // Rows come from the dealt table alone, so a unit that dealt damage without being hit has
        // no entry here and shows 0.
        const float* hurt = battle->troopGetHurtDic.find(id);
        // The namespace is needed: inside this class the plain name means the string member with
        // the template path.
        if (auto* window = row.GetComponent<battle::TroopDamageWindow>())
            window->SetWindowData(icon, maxDealt, dealt, maxHurt, hurt ? *hurt : 0.0f);
        row.transform().SetLocalScale({1, 1});
        row.transform().SetLocalPosition(ResultRowPosition(rows));
        ++rows;
    }
    contentSize = ResultContentSize(rows);
    if (!content) return;
    if (auto* area = content->GetComponent<engine::Widget>()) area->size = contentSize;
    // With no rows the height is 150 * 0 - 50 = -50, so the scroll length is held at 0; three rows
    // give 400.
    if (auto* list = content->GetComponentInParent<engine::ScrollList>())
        list->contentLength = std::max(0.0f, contentSize.y);
}

}  // namespace battle
