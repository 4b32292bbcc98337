// Any text as a localization table, then every entry looked up in both languages with
// an argument, as the texts of the game are.
#include "engine/core/Error.h"
#include "engine/services/Localization.h"
#include "fuzz/FuzzSupport.h"

namespace {
std::filesystem::path folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzz::ScratchFolder("tables");
    std::atexit([] { std::filesystem::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile(folder / "Fuzz.json", fuzz::Text(data, size));
    engine::Localization l10n{folder.string()};
    try {
        const engine::StringTable& table = l10n.GetTable("Fuzz");
        for (const std::string& language : {"zh", "en"}) {
            l10n.SelectLanguage(language);
            for (const auto& [key, texts] : table.entries) l10n.GetString("Fuzz", key, {"7"});
        }
    } catch (const engine::EngineError&) {}
    return 0;
}
