#pragma once
// The main menu "H-BeginScence": the splash on the first start, the troop showcase
// fighting in the background, the story levels by colour, the run (covered until
// the seventh story level is open), the background-story window, settings and quit.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
class World;
}  // namespace engine

namespace campaign {

class LevelPrepareWindow;

inline constexpr const char* kSettingWindowTemplate = "Prefab/UI/SettingWindow";

class BeginScenceManager : public engine::Component {
public:
    static inline engine::Ref<BeginScenceManager> instance;

    engine::Ref<engine::GameObject> rogueBtnMask;
    engine::Ref<engine::GameObject> levelGameMask;
    engine::Ref<engine::GameObject> selectLevelWindow;
    bool generateTroop = true;
    engine::Ref<engine::UIImage> Corvane;  // child 0 an image, children 1 and 2 texts
    engine::Ref<engine::GameObject> LeftTroops;
    engine::Ref<engine::GameObject> RightTroops;
    float troopCD = 0;
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::UIText> status;  // a line for what went wrong (a missing template)

    void Awake() override;
    void Start() override;
    void Update() override;

    void QuitGame();
    void HideCorvane();
    void LoadRogueBattleScence();
    void OpenSettings();
    // Developer operations: every level and troop open, or all closed again; saved.
    void Unlock();
    void AddLock();

private:
    engine::Routine GenerateTroops(std::string flag, engine::Vec2 position, engine::Ref<engine::GameObject> container);
    void Splash();
};

// The three-tab background-story window.
class BgStoryWindow : public engine::Component {
public:
    engine::Ref<engine::UIText> btnText1, btnText2, btnText3;
    engine::Ref<engine::GameObject> title1, title2, title3;
    engine::Ref<engine::GameObject> story1, story2, story3;
    engine::Ref<engine::GameObject> content;
    int shown = 0;

    void Start() override { ShowStory1(); }
    void ShowStory1() { ShowStory(1); }
    void ShowStory2() { ShowStory(2); }
    void ShowStory3() { ShowStory(3); }

private:
    void ShowStory(int tab);
};

// A colour tab of the level selection: its cover fades away to show its levels.
class LevelOption : public engine::Component {
public:
    engine::Ref<engine::GameObject> Layer1BackGround;  // child 0 and 1 images, child 2 a text
    std::vector<engine::Ref<LevelOption>> otherLevelOptions;
    engine::Ref<engine::GameObject> layer1;
    engine::Ref<engine::GameObject> mask;
    std::string color;

    void Start() override;
    void ShowLayer2();
    void HideLayer2();
};

class LevelBtn : public engine::Component {
public:
    std::string levelID;
    engine::Ref<engine::GameObject> mask;
    engine::Ref<engine::GameObject> SelectLevelWindow;
    engine::Ref<campaign::LevelPrepareWindow> LevelPrepareWindow;

    void Start() override;
    void SetLevelID();
};

class DifficultWindow : public engine::Component {
public:
    engine::Ref<engine::UIText> difficultText;
    void Start() override;
};

void BuildBeginScene(engine::World& world);

}  // namespace campaign
