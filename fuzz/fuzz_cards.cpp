// Reads any text as the card file.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadRecordFile<data::CardInfoList>(fuzz::Text(data, size), "GameData/CardInfo/CardInfoData.json");
    return 0;
}
