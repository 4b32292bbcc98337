/*
 * Fills one row of a damage table: a troop's icon, plus a bar and a number each for damage dealt
 * and taken. Configure stores only the paths of the widgets; ResolveParts turns them into
 * references, either on waking or on the first fill, whichever comes first.
 */
#include "battle/TroopDamageWindow.h"

#include "battle/BattleRules.h"
#include "engine/core/Error.h"
#include "engine/core/Settings.h"

namespace battle {

namespace {

// An empty path means the row has no such part and gives an empty reference. A path that is set
// must lead to the right widget, or the error names the row, the field and the path.
template <class T>
engine::Ref<T> PartAt(engine::GameObject& row, const std::string& path, const char* field) {
    if (path.empty()) return {};
    engine::GameObject* part = row.Find(path);
    T* found = part ? part->GetComponent<T>() : nullptr;
    if (!found)
        throw engine::EngineError("TroopDamageWindow '" + row.name + "': " + field + " '" + path +
                                  "' is no child with the expected widget");
    return found;
}

}  // namespace

void TroopDamageWindow::SetWindowData(const std::string& newTroopIcon, float maxDamageNum, float newDealDamageNum,
                                      float maxHurtNum, float newGetHurtNum) {
    ResolveParts();  // a row may be filled under a hidden window, before it has woken
    if (troopIcon) {
        // Without a picture the icon would be a plain white square: leave the place empty.
        troopIcon->image = newTroopIcon;
        troopIcon->gameObject().SetActive(!newTroopIcon.empty());
    }
    if (dealDamageSlider) {
        // The caller supplies the maximum, so rows given the same one can be compared: 300 of 1200
        // fills a quarter.
        dealDamageSlider->maxValue = maxDamageNum;
        dealDamageSlider->value = newDealDamageNum;
    }
    if (dealDamageNum) dealDamageNum->text = ShortestDecimal(newDealDamageNum);
    if (getHurtSlider) {
        getHurtSlider->maxValue = maxHurtNum;
        getHurtSlider->value = newGetHurtNum;
    }
    if (getHurtNum) getHurtNum->text = ShortestDecimal(newGetHurtNum);
}

void TroopDamageWindow::Configure(const nlohmann::ordered_json& settings) {
    engine::SettingsReader s(settings);
    iconPath_ = s.String("troopIcon", "");
    dealSliderPath_ = s.String("dealDamageSlider", "");
    dealNumPath_ = s.String("dealDamageNum", "");
    hurtSliderPath_ = s.String("getHurtSlider", "");
    hurtNumPath_ = s.String("getHurtNum", "");
    s.Finish();
}

void TroopDamageWindow::Awake() { ResolveParts(); }

void TroopDamageWindow::ResolveParts() {
    // The template's children exist once the whole row is built.
    engine::GameObject& row = gameObject();
    // Parts already found are kept, which makes repeated calls harmless.
    if (!troopIcon) troopIcon = PartAt<engine::UIImage>(row, iconPath_, "troopIcon");
    if (!dealDamageSlider) dealDamageSlider = PartAt<engine::UIBar>(row, dealSliderPath_, "dealDamageSlider");
    if (!dealDamageNum) dealDamageNum = PartAt<engine::UIText>(row, dealNumPath_, "dealDamageNum");
    if (!getHurtSlider) getHurtSlider = PartAt<engine::UIBar>(row, hurtSliderPath_, "getHurtSlider");
    if (!getHurtNum) getHurtNum = PartAt<engine::UIText>(row, hurtNumPath_, "getHurtNum");
}

}  // namespace battle
