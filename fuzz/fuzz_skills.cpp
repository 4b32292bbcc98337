// Reads any text as the eighteen skill files.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadRecordFile<data::SkillInfoList>(fuzz::Text(data, size), "GameData/SkillJson/Black/001.json");
    return 0;
}
