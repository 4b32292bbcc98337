#pragma once
// The perks in headless battles: the run state that --perks, --helpers, --credit and
// --tower-hp ask for, the times each owned perk acted, and the balance table of
// --perk-report (every perk of the catalogue with and without it).
#include <string>
#include <vector>

namespace battle {
struct HeadlessSetup;
struct SimOptions;
}  // namespace battle

namespace effects {

// A hired helper slot: a troop kind and how many of it.
struct HelperHire {
    std::string troopID;
    int count = 0;
};

// Checks the options against the loaded registry; std::invalid_argument naming every
// unknown or malformed perk, helper or count.
void CheckPerkOptions(const battle::SimOptions& options);
std::vector<HelperHire> ParseHelpers(const std::vector<std::string>& entries);

// Gives the setup the run state of these perks and helpers (credit and tower hit
// points when set) and the "perks" counts of the report.
void AddPerksToSetup(const battle::SimOptions& options, const std::vector<std::string>& perks,
                     battle::HeadlessSetup& setup);

// Plays, for each perk of the catalogue, options.runs seeded battles with it (beside
// the perks of --perks) and without it, and prints a table. Returns the exit code.
int RunPerkReport(const battle::SimOptions& options);

}  // namespace effects
