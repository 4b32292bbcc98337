// Reads any text as the shipped default profile (the saved one: fuzz_saves).
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadRecordFile<data::PlayerInfos>(fuzz::Text(data, size), "GameData/PlayerInfo.json");
    return 0;
}
