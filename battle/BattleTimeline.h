#pragma once
// How a battle went, for the result window: both towers' hit points and the units
// alive on each side, sampled over the battle's time, and the small chart that draws
// them with the renderer's own rects.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace battle {

class BattleTimeline : public engine::Component {
public:
    // Battle seconds (scaled time) between two samples.
    static constexpr double kSampleEvery = 0.5;

    struct Sample {
        double time = 0;        // battle seconds since the battle began
        float playerTower = 0;  // hit points as a share of the maximum, 0..1
        float enemyTower = 0;
        int playerAlive = 0;  // BattleManager::playerCount
        int enemyAlive = 0;   // BattleManager::enemyCount
        bool operator==(const Sample&) const = default;
    };

    const std::vector<Sample>& samples() const { return samples_; }

    void Start() override;
    // After the frame's fights: the sample shows the frame's outcome. The last sample
    // is taken on the frame the battle is decided, and then no more.
    void LateUpdate() override;

private:
    void Take();
    std::vector<Sample> samples_;
    double begin_ = 0;
    double next_ = 0;
    bool done_ = false;
};

// The chart on a result window: above, both towers' hit points (0 to 100 %); below,
// the units alive on each side (0 to the most seen); the player's side blue, the
// enemy's red, time from left to right.
class BattleChart : public engine::Widget {
public:
    static constexpr int kMaxPoints = 120;  // samples drawn at most, evenly picked
    engine::Ref<BattleTimeline> timeline;

    void Draw(const engine::WidgetPlacement& where, engine::DrawList& out) const override;
};

}  // namespace battle
