/*
 * Builds a hidden window with three reusable skill panels and fills them from a list. The builder
 * makes the panels once; later a caller fills skillInfos and calls ShowSkillDetials, which places
 * and fills one panel per skill. HideSkillDetials empties the list and hides the panels. Neither
 * method switches the window object itself on or off, so that is left to the caller.
 */
#include "campaign/SkillDetailWindow.h"

#include "campaign/CampaignUi.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"

namespace campaign {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr Vec2 kPanelSize{570, 236};

GameObject& BuildPanel(engine::World& world, GameObject& window, int k) {
    GameObject& panel = Node(world, &window, "SkillDetial" + std::to_string(k), {0, 0});
    auto& back = panel.AddComponent<engine::UIImage>();
    back.size = kPanelSize;
    back.color = {0.14f, 0.16f, 0.24f, 1};
    back.raycastTarget = false;
    // The order of these three calls fixes the child indexes 0, 1 and 2 that ShowSkillDetials
    // reads, so a new child belongs after them.
    Image(world, panel, "Icon", {-215, 42}, {110, 110}, Color::White());
    Text(world, panel, "Des", {60, -28}, "", 22, Color::White(), {430, 160}, engine::TextAlign::Left);
    Text(world, panel, "Name", {60, 84}, "", 28, kGoldColour, {430, 40}, engine::TextAlign::Left);
    panel.SetActive(false);
    return panel;
}

}  // namespace

void HSkillDetialWIndow::ShowSkillDetials() {
    const size_t n = skillInfos.size();
    // With the builder's three panels this also keeps n inside the four rows of kAt.
    if (n > skillDetials.size()) return;
    // Panel centres for one, two and three skills.
    static const std::vector<float> kAt[] = {{}, {0}, {-300, 300}, {-600, 0, 600}};
    for (size_t k = 0; k < skillDetials.size(); ++k) {
        GameObject* panel = skillDetials[k].get();
        if (!panel) continue;
        // A null entry hides its panel but keeps its place: with three entries and the middle one
        // null, the others still stand at -600 and 600.
        const bool shown = k < n && skillInfos[k];
        panel->SetActive(shown);
        if (!shown) continue;
        panel->transform().SetLocalPosition({kAt[n][k], 0});
        const data::SkillInfo& skill = *skillInfos[k];
        if (auto* icon = panel->GetChild(0)->GetComponent<engine::UIImage>()) icon->image = skill.prefabPath;
        if (auto* des = panel->GetChild(1)->GetComponent<engine::UIText>()) des->text = skill.skillDes;
        if (panel->childCount() > 2)
            if (auto* name = panel->GetChild(2)->GetComponent<engine::UIText>()) name->text = skill.name;
    }
}

void HSkillDetialWIndow::HideSkillDetials() {
    skillInfos.clear();
    for (const auto& panel : skillDetials) {
        if (!panel) continue;
        panel->transform().SetLocalPosition({0, 0});
        panel->SetActive(false);
    }
}

HSkillDetialWIndow& BuildSkillDetialWIndow(engine::World& world, GameObject& parent, Vec2 at) {
    GameObject& g = Node(world, &parent, "HSkillDetialWIndow", at);
    auto& back = g.AddComponent<engine::UIImage>();
    back.size = {1860, 270};
    back.color = {0.07f, 0.08f, 0.13f, 1};
    back.raycastTarget = true;  // what lies below cannot be touched through it
    auto& window = g.AddComponent<HSkillDetialWIndow>();
    for (int k = 0; k < 3; ++k) window.skillDetials.emplace_back(&BuildPanel(world, g, k));
    g.SetActive(false);
    return window;
}

}  // namespace campaign
