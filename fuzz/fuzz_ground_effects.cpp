// Reads any text as the ground effect file.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadRecordFile<data::GroundEffectInfos>(fuzz::Text(data, size),
                                                  "GameData/EffectJson/GroundEffectJson/GroundEffects.json");
    return 0;
}
