#include "Platform/Privacy/FullDiskAccessProbe.h"

#include <cstdlib>

#include "Platform/Database/SQLiteDatabase.h"
#include "Platform/Database/SQLiteError.h"

namespace brimlet {

std::string FullDiskAccessProbe::privacyDatabasePath() {
    const char* configured = std::getenv("BRIMLET_PRIVACY_DB");
    if (configured != nullptr && *configured != '\0') return configured;
    return "/Library/Application Support/com.apple.TCC/TCC.db";
}

bool FullDiskAccessProbe::hasFullDiskAccess(const std::string& databasePath) {
    try {
        auto database = SQLiteDatabase::openReadOnly(databasePath);
        return database.prepare("SELECT COUNT(*) FROM access").nextRow();
    } catch (const SQLiteError&) {
        return false;
    }
}

}  // namespace brimlet
