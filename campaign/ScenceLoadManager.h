#pragma once
// Every change of scene of the game, one operation per way out of a scene. Placed in
// each scene; its operations are bound to the buttons of that scene's windows. Each
// decides from the kind of level and the run's flags what is saved, what is reset
// and which music plays, then clears the bus and loads the next scene.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace campaign {

class LevelPrepareWindow;

inline constexpr const char* kBeginScene = "H-BeginScence";
inline constexpr const char* kShopScene = "H-ShopScence";
inline constexpr const char* kRogueShopScene = "H-RogueShopScence";
inline constexpr const char* kRewardScene = "H-RewardScence";
inline constexpr const char* kCardBattleScene = "H-CardBattleScence";

class ScenceLoadManager : public engine::Component {
public:
    // The one of the current scene (the first that wakes).
    static inline engine::Ref<ScenceLoadManager> instance;

    engine::Ref<LevelPrepareWindow> prepareWindowInShop;

    void Awake() override;

    // To battle from a preparation window; nothing with an empty roster.
    void LoadBattleSecnce();
    // To the run hub.
    void LoadShopSecnce();
    // Leaving a finished or lost run from the battle (run levels only): the saved run is cleared.
    void LoadFirstScence();
    // Leaving a story level from the battle (story levels only).
    void LoadBeginScence();
    // The battle's menu button: a run is saved first.
    void BackToMenuInBattleScence();
    // Back to the menu from the run hub (and the other scenes' menu buttons); the run
    // state stays, the chosen starting perks go.
    void BackToMenu();
    // After a won battle: the reward scene (story) or the between-levels scene (run).
    void LoadRewardScence();
    // The next run stage, drawn from its pool, into the preparation window.
    void RogueBattlePrepare();
    void LoadCardbattleScence();

private:
    void ChangeScene(const char* name);
};

}  // namespace campaign
