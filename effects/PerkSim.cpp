/*
 * Plays headless battles with a chosen set of perks and helpers and measures what the perks
 * change. CheckPerkOptions judges the option text; AddPerksToSetup hangs two callbacks on a setup,
 * one writing the run state and one reading the perk counters into the outcome. RunPerkReport
 * takes the catalogue through Play, which wraps the second callback to measure tower damage as
 * well. The callbacks find the run, the perk engine and the battle through their global instances,
 * so they must run while that battle exists.
 */
#include "effects/PerkSim.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "battle/BattleManager.h"
#include "battle/HeadlessBattle.h"
#include "battle/SimReport.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "effects/RogueEffectManager.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"

namespace effects {

namespace {

bool WellFormedPerkID(const std::string& id) {
    return id.size() == 9 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           data::IsPerkID(id);
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

const char* RarityName(int rare) { return rare == 0 ? "稀有" : rare == 1 ? "史诗" : rare == 2 ? "传说" : "?"; }

}  // namespace

// Faulty entries are gathered instead of stopping at the first, so one exception names them
// together. Whether a troop exists is left to CheckPerkOptions; only the form and the number of
// slots are judged here.
std::vector<HelperHire> ParseHelpers(const std::vector<std::string>& entries) {
    std::vector<HelperHire> out;
    std::vector<std::string> bad;
    for (const std::string& entry : entries) {
        const size_t colon = entry.find(':');
        HelperHire hire;
        // The first colon needs text on both sides, so ":3" and "001002003:" are refused.
        bool ok = colon != std::string::npos && colon > 0 && colon + 1 < entry.size();
        if (ok) {
            hire.troopID = entry.substr(0, colon);
            const std::string count = entry.substr(colon + 1);
            // At most six digits, so stoi cannot overflow: 999999 is the largest count. The digit
            // test also refuses signs, blanks and a second colon, as in "001002003:2:1".
            ok = count.size() <= 6 &&
                 std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (ok) hire.count = std::stoi(count);
            ok = ok && hire.count > 0;
        }
        if (ok)
            out.push_back(hire);
        else
            bad.push_back("'" + entry + "'");
    }
    if (!bad.empty())
        throw std::invalid_argument("--helpers: " + Joined(bad) + " not of the form TROOPID:COUNT with COUNT >= 1");
    // AddPerksToSetup writes hire k into slot k, so the list may not be longer than the slots.
    if (out.size() > static_cast<size_t>(data::kHelperSlotCount))
        throw std::invalid_argument("--helpers: at most " + std::to_string(data::kHelperSlotCount) + " slots, got " +
                                    std::to_string(out.size()));
    return out;
}

// Malformed and unknown perks are joined into one message. Helpers are looked at only after the
// perks have passed, so a perk fault is reported alone. The game data must be loaded first, or
// each well-formed perk would count as unknown.
void CheckPerkOptions(const battle::SimOptions& options) {
    std::vector<std::string> malformed, unknown;
    for (const std::string& id : options.perks) {
        if (!WellFormedPerkID(id))
            malformed.push_back("'" + id + "'");
        else if (!data::GameData::EffectIDToInfo.find(id))
            unknown.push_back(id);
    }
    std::vector<std::string> faults;
    if (!malformed.empty()) faults.push_back(Joined(malformed) + " not a perk identifier (nine digits, \"005...\")");
    if (!unknown.empty()) faults.push_back("unknown perk " + Joined(unknown));
    if (!faults.empty()) throw std::invalid_argument("--perks: " + Joined(faults));
    std::vector<std::string> unknownTroops;
    for (const HelperHire& hire : ParseHelpers(options.helpers))
        if (!data::IsTroopID(hire.troopID) || !data::GameData::troopIDToInfo.find(hire.troopID))
            unknownTroops.push_back(hire.troopID);
    if (!unknownTroops.empty()) throw std::invalid_argument("--helpers: unknown troop " + Joined(unknownTroops));
}

// The values are copied out of the options because the callbacks run later, perhaps after the
// options are gone. CheckPerkOptions must have accepted the options before, since the prepare step
// dereferences the troop it looks up.
void AddPerksToSetup(const battle::SimOptions& options, const std::vector<std::string>& perks,
                     battle::HeadlessSetup& setup) {
    const std::vector<HelperHire> hires = ParseHelpers(options.helpers);
    const std::optional<float> credit = options.credit;
    const std::optional<float> towerHp = options.towerHp;
    setup.prepare = [perks, hires, credit, towerHp](engine::World&) {
        run::PlayerData* run = run::PlayerData::instance.get();
        if (!run) return;
        // Cleared first, so the battle owns exactly the listed perks; one listed twice is added
        // twice.
        run->effectIDs->clear();
        run->effectInfos->clear();
        for (const std::string& id : perks) {
            run->effectIDs->push_back(id);
            if (const auto* info = data::GameData::EffectIDToInfo.find(id)) run->effectInfos->push_back(*info);
        }
        run->FillHelpersWithEmpty();
        for (size_t k = 0; k < hires.size(); ++k) {
            // A copy, so that setting helperNum does not alter the catalogue's entry.
            auto slot = std::make_shared<data::TroopInfo>(**data::GameData::troopIDToInfo.find(hires[k].troopID));
            slot->helperNum = hires[k].count;
            (*run->helperTroopInfoArray)[k] = slot;
        }
        // An option left out keeps the run's own value, which is different from giving 0.
        if (credit) run->credit = *credit;
        if (towerHp) run->playerTowerHp = *towerHp;
    };
    // Each perk is reported once, where it is first listed; the list is the same for
    // every battle of the setup.
    std::vector<std::string> reported;
    for (const std::string& id : perks)
        if (std::find(reported.begin(), reported.end(), id) == reported.end()) reported.push_back(id);
    setup.collect = [reported](engine::World&, battle::BattleOutcome& out) {
        const RogueEffectManager* manager = RogueEffectManager::Instance.get();
        out.perks.clear();
        // A perk that did not act is still listed, with 0, so the report has a line for each perk
        // asked for.
        for (const std::string& id : reported) out.perks.emplace_back(id, manager ? manager->ActedCount(id) : 0);
    };
}

namespace {

// Sums over the battles of one perk set, with acted for the watched perk only; division by battles
// waits until printing.
struct Tally {
    int battles = 0;
    int wins = 0;
    double towerDamage = 0;
    double acted = 0;
};

Tally Play(const battle::SimOptions& options, const std::vector<std::string>& perks, const std::string& watched) {
    Tally tally;
    for (int k = 0; k < options.runs; ++k) {
        // Battle k is set up from the same options and the same k for each perk set, so the
        // columns with and without a perk compare like with like.
        battle::HeadlessSetup setup = battle::SetupFromOptions(options, k);
        AddPerksToSetup(options, perks, setup);
        double damage = 0;
        // The callback from AddPerksToSetup is kept and called first; replacing it outright would
        // lose the perk counts read below. Capturing damage by reference works because the battle
        // is played within this pass of the loop.
        auto collectPerks = setup.collect;
        setup.collect = [collectPerks, &damage](engine::World& world, battle::BattleOutcome& out) {
            collectPerks(world, out);
            const battle::BattleManager* bm = battle::BattleManager::instance.get();
            if (!bm) return;
            // Limited to the range from 0 up: a tower of 1000 left at 250 gives 750, at -40 it
            // gives 1000 and not 1040, and one above its maximum gives 0.
            if (bm->enemyTower)
                damage = std::max(0.0f, bm->enemyTower->maxHp - std::max(0.0f, bm->enemyTower->curHp));
            else if (bm->curLevelInfo)  // fallen and taken away
                damage = bm->curLevelInfo->EnemyTowerHp;
        };
        const battle::BattleOutcome out = battle::RunHeadlessBattle(setup);
        ++tally.battles;
        if (out.result == "win") ++tally.wins;
        tally.towerDamage += damage;
        for (const auto& [id, acted] : out.perks)
            if (id == watched) tally.acted += acted;
    }
    return tally;
}

std::string Percent(const Tally& t) {
    char buffer[16];
    // Two wins in three battles print as 67%; with no battles the division is avoided and 0% is
    // printed.
    std::snprintf(buffer, sizeof buffer, "%.0f%%", t.battles ? 100.0 * t.wins / t.battles : 0.0);
    return buffer;
}

std::string Mean(double total, int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", n ? total / n : 0.0);
    return buffer;
}

}  // namespace

// Each catalogue perk gets two sets: the perks of --perks without it, and the same list with it
// appended. A perk that is itself in --perks is thus measured by taking it away.
int RunPerkReport(const battle::SimOptions& options) {
    std::map<std::vector<std::string>, Tally> played;  // battles without a perk are often the same set
    auto tallyOf = [&](const std::vector<std::string>& perks, const std::string& watched) {
        // A stored tally serves only when no perk is watched, because its acted sum belongs to
        // whichever perk was watched when it was played. With an empty --perks the set without is
        // the same empty list for the whole catalogue, so it is played once.
        if (auto it = played.find(perks); it != played.end() && watched.empty()) return it->second;
        Tally t = Play(options, perks, watched);
        played[perks] = t;
        return t;
    };
    std::printf("level %s, roster %s, helpers %s, %d battle(s) each from seed %llu\n", options.level.c_str(),
                Joined(options.roster).c_str(), options.helpers.empty() ? "none" : Joined(options.helpers).c_str(),
                options.runs, static_cast<unsigned long long>(options.seed));
    std::printf("| perk | name | rarity | acted per battle | win with | win without | tower damage with | without |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const auto& info : data::GameData::AllRogueEffectInfos) {
        if (!info) continue;
        std::vector<std::string> without;
        for (const std::string& id : options.perks)
            if (id != info->ID) without.push_back(id);
        std::vector<std::string> with = without;
        with.push_back(info->ID);
        const Tally w = tallyOf(with, info->ID);
        const Tally wo = tallyOf(without, "");
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", info->ID.c_str(), info->Name.c_str(),
                    RarityName(info->Rare), Mean(w.acted, w.battles).c_str(), Percent(w).c_str(), Percent(wo).c_str(),
                    Mean(w.towerDamage, w.battles).c_str(), Mean(wo.towerDamage, wo.battles).c_str());
        // Lets finished rows appear while the next battles are still being played.
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace effects
