#pragma once
// A skill's preview: the troop itself, our own picture and animator, playing the clip
// of that skill over and over in a framed view of a window. The figure stands off
// screen in the world; the view draws it into its frame.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace campaign {

// The animation state that shows a skill: skill slot s (the identifier's last three
// digits) plays "atk" + (s + 1), else "atk" + s, else "atk1", else the first state.
std::string SkillClip(const engine::GameObject& figure, const std::string& skillID);

class SkillPreview : public engine::Widget {
public:
    engine::Color frameColour{0.05f, 0.06f, 0.1f, 1};
    engine::Color borderColour{0.55f, 0.6f, 0.75f, 1};

    // Puts the troop's figure up, playing the skill's clip. An unknown troop template
    // is an error naming it.
    void Show(const std::string& troopID, const std::string& skillID);
    const std::string& troopID() const { return troopID_; }
    const std::string& clip() const { return clip_; }
    // How many times the clip has been started (it restarts after each pass).
    int passes() const { return passes_; }
    engine::GameObject* figure() const { return figure_.get(); }

    void Update() override;
    void OnDestroy() override;
    void Draw(const engine::WidgetPlacement& where, engine::DrawList& out) const override;

private:
    engine::Ref<engine::GameObject> figure_;
    std::string troopID_, clip_;
    float spriteHeight_ = 150;  // local units of the figure's picture
    float rest_ = 0;
    int passes_ = 0;
};

}  // namespace campaign
