// Reads any text as the enemy group file.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadRecordFile<data::AllEnemys>(fuzz::Text(data, size), "GameData/EnemyGroupsJson/enemys.json");
    return 0;
}
