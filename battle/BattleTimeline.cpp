/*
 * Records a battle as a growing list of samples and draws that list as two line graphs. Start
 * fixes the zero of time, LateUpdate decides when Take appends, and BattleChart::Draw reads the
 * list through its timeline reference without changing it. Until a sample exists, the chart shows
 * just its background, titles and axes.
 */
#include "battle/BattleTimeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/BattleManager.h"
#include "engine/core/World.h"
#include "roster/towers/PortalTower.h"

namespace battle {

namespace {

float HpShare(const engine::Ref<roster::PortalTower>& tower) {
    // A missing tower counts as 0, like one with no hit points left; the maxHp test also prevents
    // a division by zero.
    if (!tower || tower->maxHp <= 0) return 0;
    return std::clamp(tower->curHp / tower->maxHp, 0.0f, 1.0f);
}

const engine::Color kPlayerColour{0.35f, 0.7f, 1, 1};
const engine::Color kEnemyColour{1, 0.4f, 0.35f, 1};

engine::DrawCommand Rect(engine::ScreenRect r, engine::Color c) {
    engine::DrawCommand cmd;
    cmd.kind = engine::DrawCommand::Kind::Rect;
    cmd.rect = r;
    cmd.color = c;
    return cmd;
}

// A line as a thin rect turned about its middle.
engine::DrawCommand Segment(engine::Vec2 a, engine::Vec2 b, engine::Color c) {
    const engine::Vec2 d = b - a;
    // The floor of 1 keeps two coinciding points visible. From (0,0) to (30,40) the length is 50,
    // giving a 51 by 3 rect centred on (15,20) and turned about 53 degrees.
    const float length = std::max(1.0f, d.Length());
    const engine::Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    engine::DrawCommand cmd = Rect(engine::ScreenRect::Centered(mid, {length + 1, 3}), c);
    cmd.rotationDegrees = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
    return cmd;
}

engine::DrawCommand Label(engine::ScreenRect r, const std::string& text, engine::Color c,
                          engine::TextAlign align = engine::TextAlign::Left) {
    engine::DrawCommand cmd = Rect(r, c);
    cmd.kind = engine::DrawCommand::Kind::Text;
    cmd.text = text;
    cmd.fontSize = 20;
    cmd.align = align;
    return cmd;
}

}  // namespace

void BattleTimeline::Start() {
    begin_ = world().time().time;
    // Makes the first sample due at once, so the lines begin at the left edge.
    next_ = begin_;
}

void BattleTimeline::Take() {
    const BattleManager* battle = BattleManager::instance.get();
    if (!battle) return;
    samples_.push_back({world().time().time - begin_, HpShare(battle->playerTower), HpShare(battle->enemyTower),
                        battle->playerCount, battle->enemyCount});
}

void BattleTimeline::LateUpdate() {
    const BattleManager* battle = BattleManager::instance.get();
    if (done_ || !battle) return;
    // Tested before the sampling clock, so the deciding frame is recorded even when the next
    // sample is not yet due. The last gap can therefore be shorter than kSampleEvery.
    if (battle->outcome() != BattleManager::Outcome::Running) {
        Take();
        done_ = true;
        return;
    }
    // The tolerance absorbs rounding in the summed times, which could otherwise delay a due sample
    // by a frame.
    if (world().time().time + 1e-9 < next_) return;
    Take();
    // Steps from the due time, not from the current one, so lateness does not add up: a sample
    // taken at 0.51 still leaves the next due at 1.0.
    next_ += kSampleEvery;
}

void BattleChart::Draw(const engine::WidgetPlacement& where, engine::DrawList& out) const {
    const engine::ScreenRect r = where.rect;
    out.commands.push_back(Rect(r, {0, 0, 0, 0.3f}));
    constexpr float kPad = 14, kTitle = 26, kGap = 18;
    // Two equal panels share what padding, titles and gap leave: a height of 400 gives (400 - 28 -
    // 52 - 18) / 2 = 151 each.
    const float panelH = (r.h - 2 * kPad - 2 * kTitle - kGap) / 2;
    const engine::ScreenRect top{r.x + kPad, r.y + kPad + kTitle, r.w - 2 * kPad, panelH};
    const engine::ScreenRect bottom{top.x, top.y + panelH + kGap + kTitle, top.w, panelH};
    const engine::Color grey{0.8f, 0.8f, 0.85f, 1}, axis{1, 1, 1, 0.25f};
    out.commands.push_back(Label({top.x, top.y - kTitle, top.w, kTitle}, "塔的生命", grey));
    out.commands.push_back(Label({bottom.x, bottom.y - kTitle, bottom.w, kTitle}, "存活单位", grey));
    out.commands.push_back(
        Label({top.x, top.y - kTitle, top.w, kTitle}, "我方", kPlayerColour, engine::TextAlign::Right));
    out.commands.push_back(
        Label({top.x, top.y - kTitle, top.w - 60, kTitle}, "敌方", kEnemyColour, engine::TextAlign::Right));
    for (const engine::ScreenRect& p : {top, bottom}) {
        out.commands.push_back(Rect({p.x, p.y + p.h - 1, p.w, 2}, axis));  // time axis
        out.commands.push_back(Rect({p.x, p.y, 2, p.h}, axis));
    }
    if (!timeline || timeline->samples().empty()) return;
    const auto& samples = timeline->samples();
    // The minimum of 1 avoids dividing by zero when the sole sample is at time 0; most starts at 1
    // for the same reason.
    const double span = std::max(samples.back().time, 1.0);
    int most = 1;
    for (const auto& s : samples) most = std::max({most, s.playerAlive, s.enemyAlive});
    // Evenly picked samples, the last always among them.
    std::vector<size_t> picked;
    const size_t n = samples.size();
    const size_t shown = std::min(n, static_cast<size_t>(kMaxPoints));
    // With 241 samples and 120 shown, k = 1 picks index 2 and k = 119 picks 240, the last. Up to
    // 120 samples, each k picks itself. A single sample is handled apart because shown - 1 would
    // be 0.
    for (size_t k = 0; k < shown; ++k) picked.push_back(shown == 1 ? 0 : k * (n - 1) / (shown - 1));
    auto at = [&](const engine::ScreenRect& p, double time, float share) {
        // Screen y grows downwards, so a share of 1 lands on the panel's top edge and 0 on its
        // bottom.
        return engine::Vec2{p.x + static_cast<float>(time / span) * p.w, p.y + p.h - share * p.h};
    };
    auto line = [&](const engine::ScreenRect& p, auto value, engine::Color c) {
        // Starts at 1 because each segment joins a point to the one before; a single sample draws
        // no line.
        for (size_t k = 1; k < picked.size(); ++k) {
            const auto& a = samples[picked[k - 1]];
            const auto& b = samples[picked[k]];
            out.commands.push_back(Segment(at(p, a.time, value(a)), at(p, b.time, value(b)), c));
        }
    };
    // The enemy's line goes in first, so the player's covers it where they coincide.
    line(
        top, [](const BattleTimeline::Sample& s) { return s.enemyTower; }, kEnemyColour);
    line(
        top, [](const BattleTimeline::Sample& s) { return s.playerTower; }, kPlayerColour);
    const float scale = 1.0f / static_cast<float>(most);
    line(
        bottom, [&](const BattleTimeline::Sample& s) { return static_cast<float>(s.enemyAlive) * scale; },
        kEnemyColour);
    line(
        bottom, [&](const BattleTimeline::Sample& s) { return static_cast<float>(s.playerAlive) * scale; },
        kPlayerColour);
    // Uses the real last time, not span: a battle of 0.4 seconds is labelled 0 although its axis
    // covers a full second.
    out.commands.push_back(Label({bottom.x, bottom.y - kTitle, bottom.w, kTitle},
                                 std::to_string(static_cast<int>(std::lround(samples.back().time))) + "秒", grey,
                                 engine::TextAlign::Right));
    out.commands.push_back(Label({bottom.x + 6, bottom.y, 80, 22}, std::to_string(most), grey));
}

}  // namespace battle
