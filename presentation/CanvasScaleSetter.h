#pragma once
// Sizes a screen-filling panel to the screen when it starts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace presentation {

class CanvasScaleSetter : public engine::Component {
public:
    engine::Ref<engine::Widget> rectTransform;  // by default the widget on its object

    void Start() override;
};

}  // namespace presentation
