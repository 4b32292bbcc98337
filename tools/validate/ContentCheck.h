#pragma once
#include <string>
#include <vector>

namespace validate {

// One problem found in the shipped content: "file: where: what".
struct Fault {
    std::string file;   // relative to the data root, e.g. "GameData/TroopJson/troopJson.json"
    std::string where;  // the record's identifier or the key path
    std::string what;
};

struct CheckResult {
    std::vector<Fault> faults;
    std::vector<Fault> missingTemplates;  // unit templates that records imply but that do not exist yet
    std::string summary;                  // counts of what was checked
};

// Checks every shipped data file under `dataRoot` (the folder holding GameData/,
// Prefab/, Localization/): the exact shape of each record, the identifier scheme and
// every cross-reference between files. Images are looked up with engine::Files::FindAsset,
// so the data root must be set to `dataRoot` before calling.
CheckResult CheckContent(const std::string& dataRoot);

std::string FormatFault(const Fault& fault);

}  // namespace validate
