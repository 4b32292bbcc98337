// Reads any text as the troop file.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadRecordFile<data::TroopInfoList>(fuzz::Text(data, size), "GameData/TroopJson/troopJson.json");
    return 0;
}
