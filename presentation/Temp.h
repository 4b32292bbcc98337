#pragma once
// Fades its text in: 3 s after it starts, from its colour's opacity to opaque over 3 s.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace presentation {

class Temp : public engine::Component {
public:
    static constexpr float kDelay = 3;
    static constexpr float kFade = 3;

    void Start() override;

private:
    engine::Routine FadeIn();
};

}  // namespace presentation
