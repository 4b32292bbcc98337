// Any text as an animation clip file (states, parameters, transitions, events).
#include "engine/anim/AnimatorController.h"
#include "engine/core/Error.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        engine::ParseAnimatorController(std::string(fuzz::Text(data, size)), "Animation/Fuzz.json");
    } catch (const engine::EngineError&) {}
    return 0;
}
