/*
 * Forwards table lookup, text lookup and language choice to the shared localization service, and
 * keeps no state of its own.
 */
#include "presentation/LocalizationManager.h"

namespace presentation {

const engine::StringTable& LocalizationManager::GetStringTable(const std::string& tableName) {
    return engine::Localization::Shared().GetTable(tableName);
}

std::string LocalizationManager::GetLocalizedString(const engine::StringTable& st, const std::string& key) {
    // Only the table's name is passed on; the service finds the entry itself.
    return engine::Localization::Shared().GetString(st.name, key);
}

void LocalizationManager::SetLocal(int localID) { engine::Localization::Shared().SelectLanguage(localID); }

}  // namespace presentation
