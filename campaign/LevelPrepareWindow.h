#pragma once
// The window before every battle: the level's enemies, the troops the player may
// take, the description of any troop on demand (its types and a preview of each
// skill) and the roster slots. Choosing troops fills the run's roster; the battle
// button goes to battle (nothing with an empty roster).
#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class UIImage;
class UIText;
class World;
}  // namespace engine

namespace campaign {

class HSkillDetialWIndow;
class SkillPreview;

inline constexpr int kRosterLimit = 4;  // troops a player takes into a story battle

// A troop icon of the window: an enemy ("enemy") or one the player may take ("player").
class TroopBtn : public engine::Component {
public:
    std::string flag;
    std::string troopID;
    // The press: describes the troop; a player troop also joins the roster when there
    // is room and it is not in it yet.
    void ShowTroopDes();
};

// One skill of the described troop: its preview and its text.
class TroopDes : public engine::Component {
public:
    engine::Ref<SkillPreview> texture;  // the framed view the skill plays in
    data::Ptr<data::SkillInfo> skillinfo;
    engine::Ref<engine::UIText> skillName;
    engine::Ref<engine::UIText> skillDesText;
    std::string troopID;  // whose skill it is
    void ShowDes();
};

// A roster slot: the troop's icon, a delete button and the button of its skill details
// (showBtn opens them, hideBtn, shown while they are open, closes them).
class PlayerTroopIcon : public engine::Component {
public:
    engine::Ref<engine::UIImage> troopIcon;
    data::Ptr<data::TroopInfo> thisTroopInfo;
    engine::Ref<HSkillDetialWIndow> skillDetialsWindow;
    engine::Ref<engine::GameObject> hideBtn, showBtn, deleteBtn;
    void ChangeTroopImg();
    void ShowSkillDetialsWindow();
    void HideSkillDetialsWindow();
    void RemoveTroopInfo();
};

// One side's description area.
struct TroopDescription {
    engine::Ref<engine::GameObject> area;     // hidden until a troop is described
    engine::Ref<engine::GameObject> content;  // the skill panels
    engine::Ref<engine::UIImage> portrait;
    engine::Ref<engine::UIText> name;
    engine::Ref<engine::UIText> atkType;
    engine::Ref<engine::UIText> defType;
    engine::Ref<engine::UIText> numbers;
    engine::Vec2 contentSize;
};

class LevelPrepareWindow : public engine::Component {
public:
    data::Ptr<data::LevelInfo> curLevelInfo;
    engine::Ref<engine::GameObject> EnemyIconContent;
    engine::Ref<engine::GameObject> SelectableIconContent;
    TroopDescription enemyDes, selectableDes;
    std::vector<engine::Ref<PlayerTroopIcon>> selectedTroopIcons;
    engine::Ref<HSkillDetialWIndow> skillDetialsWindow;  // the roster slots' skill details
    engine::Ref<engine::UIText> title;
    engine::Ref<engine::Button> battleBtn;
    engine::Vec2 enemyContentSize, selectableContentSize;

    void Start() override;

    void UpdateEnemyCharacterWindow();
    void UpdateSelectableCharacterWindow();
    void UpdateSelectedTroopIcon();
    void ShowEnemyTroopDes(std::string troopID);
    void ShowSelectableTroopDes(std::string troopID);
    // Opens the window on a level: shown, rebuilt.
    void Open(const data::Ptr<data::LevelInfo>& level);

private:
    void FillIcons(engine::GameObject& holder, const std::vector<std::string>& ids, const std::string& flag,
                   engine::Vec2& size);
    void Describe(TroopDescription& side, const std::string& troopID);
};

// Builds the window (hidden) under `parent`, its battle button bound to the scene's
// ScenceLoadManager.
LevelPrepareWindow& BuildLevelPrepareWindow(engine::World& world, engine::GameObject& parent);

}  // namespace campaign
