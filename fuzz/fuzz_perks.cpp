// Reads any text as the perk file and the hero skill effect file.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadRecordFile<data::RogueEffectInfos>(fuzz::Text(data, size),
                                                 "GameData/EffectJson/RogueEffectJson/RogueEffects.json");
    return 0;
}
