#pragma once
// The three operations the game needs of the localization service: a table by name,
// an entry's text in the current language, and switching the language.
#include <string>

#include "engine/services/Localization.h"

namespace presentation {

// Language indices, as PlayerInfo.LocalLanguage stores them.
inline constexpr int kChinese = 0;
inline constexpr int kEnglish = 1;

class LocalizationManager {
public:
    // The string table of that name (read on first use). A missing table is an error
    // naming its file.
    static const engine::StringTable& GetStringTable(const std::string& tableName);
    // The entry's text in the current language; a missing entry is an error naming the
    // table and the key.
    static std::string GetLocalizedString(const engine::StringTable& st, const std::string& key);
    // Selects language `localID` (0 Chinese, 1 English). Our service has nothing to wait
    // for, so the switch is immediate: every LocalText redraws before this returns.
    static void SetLocal(int localID);
};

}  // namespace presentation
