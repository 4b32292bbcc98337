// Reads any text as the hero file.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadRecordFile<data::HeroInfoList>(fuzz::Text(data, size), "GameData/HeroInfo/HeroInfoData.json");
    return 0;
}
