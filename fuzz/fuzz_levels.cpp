// Reads any text as the story levels and the nine run level files.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadRecordFile<data::AllLevelInfos>(fuzz::Text(data, size), "GameData/LevelJson/levels.json");
    return 0;
}
