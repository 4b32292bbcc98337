/*
 * Turns a finished battle into one line of text or JSON, and a command line into SimOptions. Both
 * formatters read the same BattleOutcome and share one rounding of the game seconds, so they agree
 * on the time. The parser first walks through the arguments, converting and checking values as
 * they come, and only then checks the options against each other, because those rules depend on
 * the whole line and not on the order of its options. Bad input ends in an exception, so no
 * half-filled result is returned.
 */
#include "battle/SimReport.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "battle/BattleRules.h"
#include "battle/CommandLine.h"

namespace battle {

namespace {

// Always two decimals, so 183.204 becomes "183.20". snprintf stays inside the buffer and would cut
// a longer number to 31 characters.
std::string Seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", s);
    return buffer;
}

}  // namespace

std::string FormatOutcomeLine(const BattleOutcome& o) {
    std::string line = "seed " + std::to_string(o.seed) + " " + o.result + " " + Seconds(o.gameSeconds) +
                       "s deployed " + std::to_string(o.unitsDeployed) + " cost " + ShortestDecimal(o.costSpent) +
                       " peak " + std::to_string(o.peakUnits);
    // Troops follow in the order of the vector; with none, the line ends after the peak.
    for (const TroopDamage& t : o.troops)
        line += " | " + t.id + " dealt " + ShortestDecimal(t.dealt) + " taken " + ShortestDecimal(t.taken);
    return line;
}

std::string FormatOutcomeJson(const BattleOutcome& o) {
    // ordered_json writes keys in the order they are inserted; the plain json type would sort them
    // by name.
    nlohmann::ordered_json j;
    j["seed"] = o.seed;
    j["result"] = o.result;
    // Going through the text rounds the value and turns it back into a number: 183.204 becomes
    // "183.20" and is written as 183.2, without quotes.
    j["seconds"] = std::stod(Seconds(o.gameSeconds));
    j["deployed"] = o.unitsDeployed;
    j["cost"] = o.costSpent;
    j["peak"] = o.peakUnits;
    // Assigning the array first gives a battle without troops an empty "troops" list instead of no
    // key. The reference points into j, whose ordered storage may move when another key is added,
    // so its last use has to come before "perks" is inserted.
    auto& troops = j["troops"] = nlohmann::ordered_json::array();
    for (const TroopDamage& t : o.troops) troops.push_back({{"id", t.id}, {"dealt", t.dealt}, {"taken", t.taken}});
    // Without owned perks the key is left out, so a reader of the JSON must treat it as optional.
    if (!o.perks.empty()) {
        auto& perks = j["perks"] = nlohmann::ordered_json::object();
        for (const auto& [id, acted] : o.perks) perks[id] = acted;
    }
    // Without an indent argument dump puts in no line breaks, which keeps one object to one line.
    return j.dump();
}

// An option given twice keeps its last value: "--seed 1 --seed 2" yields 2. Lists are replaced as
// well, not joined.
SimOptions ParseSimOptions(int argc, const char* const* argv) {
    SimOptions o;
    bool haveLevel = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--json") {
            o.json = true;
            continue;
        }
        if (arg == "--passive") {
            o.passive = true;
            continue;
        }
        if (arg == "--stats") {
            o.stats = true;
            continue;
        }
        if (arg == "--campaign") {
            o.campaign = true;
            continue;
        }
        if (arg == "--run") {
            o.run = true;
            continue;
        }
        if (arg == "--cards") {
            o.cards = true;
            continue;
        }
        if (arg == "--perk-report") {
            o.perkReport = true;
            continue;
        }
        // Captures i by reference, so taking a value also moves the loop past it. With "--seed 7"
        // i goes from the option to the 7, and the loop's own step then reaches the next option.
        // Call it once per option at most, since a second call would swallow another argument.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + ": a value is missing");
            return argv[++i];
        };
        if (arg == "--level") {
            o.level = value();
            // Records that the option was present, even with an empty value; the replay check
            // below needs that difference.
            haveLevel = true;
        } else if (arg == "--roster") {
            o.roster = SplitIds(arg, value());
        } else if (arg == "--difficulty") {
            // The typed text is kept so that the error can quote it instead of the parsed number.
            const std::string text = value();
            o.difficulty = ParseNumber<float>(arg, text);
            // Exact comparison works here because 2, 2.5 and 3 are all represented exactly in a
            // float.
            if (o.difficulty != 2.0f && o.difficulty != 2.5f && o.difficulty != 3.0f)
                throw std::invalid_argument(arg + ": '" + text + "' is not one of 2, 2.5, 3");
        } else if (arg == "--seed") {
            o.seed = ParseNumber<uint64_t>(arg, value());
        } else if (arg == "--runs") {
            const std::string text = value();
            o.runs = ParseNumber<int>(arg, text);
            if (o.runs < 1) throw std::invalid_argument(arg + ": '" + text + "' must be at least 1");
        } else if (arg == "--time-limit") {
            o.timeLimit = ParseBounded<double>(arg, value(), 0, kMaxSimSeconds, false);
            // Lets the caller tell a typed 900 from the default 900.
            o.timeLimitGiven = true;
        } else if (arg == "--scene-cost") {
            o.sceneCost = ParseBounded<float>(arg, value(), 0, kMaxSceneCost);
        } else if (arg == "--trace") {
            o.trace = ParseBounded<double>(arg, value(), 0, kMaxSimSeconds, false);
        } else if (arg == "--data") {
            o.dataDir = value();
        } else if (arg == "--save-dir") {
            o.saveDir = value();
        } else if (arg == "--record") {
            o.record = value();
        } else if (arg == "--replay") {
            o.replay = value();
        } else if (arg == "--perks") {
            o.perks = SplitIds(arg, value());
        } else if (arg == "--helpers") {
            o.helpers = SplitIds(arg, value());
        } else if (arg == "--credit") {
            o.credit = ParseBounded<float>(arg, value(), 0, kMaxRunNumber);
        } else if (arg == "--tower-hp") {
            o.towerHp = ParseBounded<float>(arg, value(), 0, kMaxRunNumber, false);
        } else {
            throw std::invalid_argument("unknown option '" + arg + "' (see --help)");
        }
    }
    // These modes need no level or roster, so they return before the checks below. The loop has
    // already run to its end by now, so an unknown option still throws even beside --help.
    if (o.help || o.campaign || o.run || o.cards) return o;
    // A replay brings its own level and roster, so giving them again is refused rather than
    // silently ignored.
    if (!o.replay.empty()) {
        if (haveLevel || !o.roster.empty() || !o.record.empty())
            throw std::invalid_argument(
                "--replay: the replay holds the level and roster; leave out --level, --roster and --record");
        return o;
    }
    if (!o.record.empty() && o.runs != 1) throw std::invalid_argument("--record: one battle only (leave out --runs)");
    if (!haveLevel || o.level.empty()) throw std::invalid_argument("--level: a level identifier is required");
    if (o.roster.empty()) throw std::invalid_argument("--roster: at least one troop identifier is required");
    // Eight identifiers pass and a ninth throws.
    if (o.roster.size() > 8)
        throw std::invalid_argument("--roster: at most 8 troops, got " + std::to_string(o.roster.size()));
    return o;
}

// Adjacent literals join into one constant string, so the pointer stays valid for the whole
// program and must not be freed. The defaults quoted here repeat the initialisers of SimOptions,
// and the difficulty values repeat the parser's check; change them together.
const char* SimUsage() {
    return "usage: lanebattle-sim --level LEVELID --roster ID,ID,... [options]\n"
           "       lanebattle-sim --campaign [--difficulty D] [--seed N] [--json] [--time-limit S] [--level L]\n"
           "       lanebattle-sim --run [--difficulty D] [--seed N] [--runs K] [--json]\n"
           "  --campaign          the 18 story levels through the real scenes from a fresh profile, lost\n"
           "                      levels retried; one line per level and a closing line (with --level:\n"
           "                      from that story level on, as if the ones before it were won)\n"
           "       lanebattle-sim --cards [--level LEVELID] [--seed N] [--runs K] [--json] [--time-limit S]\n"
           "  --cards             a card battle played by a bot; prints what was drawn, played and discarded\n"
           "  --difficulty D      2, 2.5 or 3 (default 2)\n"
           "  --seed N            seed of the first run (default 1); run k uses N + k\n"
           "  --runs K            number of battles (default 1)\n"
           "  --json              one JSON object per line instead of text\n"
           "  --time-limit S      game seconds before a battle is a timeout (default 900)\n"
           "  --passive           the bot deploys nothing\n"
           "  --scene-cost C      cost the battle starts with before the difficulty's share (default 0)\n"
           "  --trace S           every S game seconds, a line on the battle's state to standard error\n"
           "  --stats             after the last run, a line on standard error: battles, game and wall\n"
           "                      seconds, times faster than real time, most units alive, peak memory\n"
           "  --data DIR          folder holding GameData/ and Prefab/\n"
           "  --save-dir DIR      writable folder (default: a fresh temporary folder)\n"
           "  --record FILE       write the battle's replay to FILE (one battle)\n"
           "  --replay FILE       play a replay recorded here or in the window (no --level, --roster)\n"
           "                      and print its line; exit 1 when it differs from the recorded one\n"
           "  --perks ID,...      perks owned in the battle (JSON: \"perks\", times each acted)\n"
           "  --helpers ID:N,...  hired helpers, one slot per troop kind (at most 5)\n"
           "  --credit C          the run's credit before the battle\n"
           "  --tower-hp H        the player's tower's hit points (run levels carry them over)\n"
           "  --perk-report       for each of the 66 perks, --runs battles with and without it: a table\n"
           "Each run prints one line: seed, result (win, loss, timeout), game seconds, units deployed,\n"
           "cost spent, the most units alive at once, then damage dealt and taken per troop.\n"
           "A trace line lists every unit on the lane by side as ID@x:hp:state (* before the ID: left\n"
           "out of its side's list); the state is W walking, W[no target], B[IDs] held up by those\n"
           "units, A[cNfM] attacking with N and M units in its close and far lists, D dead, - none yet.\n";
}

}  // namespace battle
