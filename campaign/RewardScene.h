#pragma once
// The reward scene "H-RewardScence" after a won story level: the troop the level
// unlocks with its numbers and a preview of its first open skill; that troop and the
// next story level are unlocked and saved at once. The next level's preparation
// follows, and after the last story level the thank-you window.
#include "data/Records.h"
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
class SkillPreview;

inline constexpr const char* kLastStoryLevel = "002002006";

class RewardWindow : public engine::Component {
public:
    engine::Ref<engine::UIText> troopName;
    engine::Ref<engine::UIImage> troopImage;
    engine::Ref<engine::UIText> atkType, defType, atk, hp, def, speed;
    engine::Ref<SkillPreview> skillVideo;
    engine::Ref<engine::UIText> skillDes;
    engine::Ref<engine::UIImage> skillIcon;
    engine::Ref<engine::UIText> skillName;
    engine::Ref<engine::GameObject> toNextLevelBtn;
    engine::Ref<campaign::LevelPrepareWindow> LevelPrepareWindow;
    engine::Ref<engine::GameObject> thankWindow;

    void Start() override;
    void ToNextLevelBtn();
};

// "当前信用点：" and the run's credit; hidden in story levels.
class PlayerCreditWindow : public engine::Component {
public:
    engine::Ref<engine::UIText> text;
    void Start() override;
    void Update() override;
};

void BuildRewardScene(engine::World& world);

}  // namespace campaign
