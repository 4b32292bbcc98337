// Any text as a replay file, as `--replay` takes it: read and checked, written back and
// read again to the same replay, and, when it names a level and a roster the game has,
// set up for playing (the run state, the world and the battle scene where the battle
// began) and played for its first few frames with its pointer events.
#include <algorithm>

#include "app/assembly/Assembly.h"
#include "battle/BattleManager.h"
#include "battle/HeadlessBattle.h"
#include "battle/Replay.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "events/EventCenter.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Enough to route a drag and start what it deploys, few enough to keep the inputs
// coming: the events are moved up to begin on the battle's second frame (a recorded
// battle's first drag comes some seconds in).
constexpr uint64_t kFramesPlayed = 8;

battle::Replay EventsEarly(battle::Replay replay) {
    if (replay.events.empty()) return replay;
    const uint64_t first = replay.events.front().frame;
    for (battle::ReplayEvent& e : replay.events) e.frame = e.frame - first + 1;
    replay.frames = std::max<uint64_t>(replay.frames - first + 1, replay.events.back().frame + 1);
    return replay;
}

std::filesystem::path saves;

void Play(const battle::Replay& recorded) {
    const battle::Replay replay = EventsEarly(recorded);
    engine::World world(replay.seed);
    try {
        battle::StartReplay(world, replay);
    } catch (const data::DataError&) {
        return;  // a level, troop or part the game does not have: refused by name
    }
    // What the reader and the set-up let through plays: a replay refused only in its
    // frames is one they should have refused.
    battle::ReplayCursor cursor(replay);
    try {
        battle::PlayBattleFrames(world, replay.seed, replay.timeLimit, std::min(replay.frames, kFramesPlayed),
                                 [&](uint64_t frame) { cursor.Push(world, frame); });
    } catch (const std::exception& e) {
        fuzz::Fault(std::string("a replay read and set up fails in its first frames: ") + e.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    engine::Files::SetDataRoot(LANEBATTLE_SOURCE_ASSETS);
    saves = fuzz::ScratchFolder("replays");
    engine::Files::SetWritableFolder(saves.string());
    lanebattle::AssembleGameWindow();  // the parts a battle recorded in the window may have had
    battle::EnsureRegistryLoaded();
    std::atexit([] { std::filesystem::remove_all(saves); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::Text(data, size));
    battle::Replay replay;
    try {
        replay = battle::ReadReplay(text, "fuzz.json");
    } catch (const data::DataError&) {
        return 0;
    }
    const std::string written = battle::ReplayToJson(replay);
    battle::Replay again;
    try {
        again = battle::ReadReplay(written, "fuzz.json");
    } catch (const data::DataError& e) {
        fuzz::Fault(std::string("a replay read does not read back after writing: ") + e.what());
    }
    if (battle::ReplayToJson(again) != written) fuzz::Fault("a replay read changes when written and read again");
    Play(replay);
    events::EventCenter::ClearEventTable();
    return 0;
}
