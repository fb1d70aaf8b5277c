#include "Platform/Privacy/FullDiskAccessProbe.h"

#include <cstdlib>

#include <sqlite3.h>

namespace brimlet {

std::string FullDiskAccessProbe::privacyDatabasePath() {
    const char* configured = std::getenv("BRIMLET_PRIVACY_DB");
    if (configured != nullptr && *configured != '\0') return configured;
    return "/Library/Application Support/com.apple.TCC/TCC.db";
}

bool FullDiskAccessProbe::hasFullDiskAccess(const std::string& databasePath) {
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(databasePath.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        if (database != nullptr) sqlite3_close(database);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT COUNT(*) FROM access", -1, &statement, nullptr) != SQLITE_OK) {
        if (statement != nullptr) sqlite3_finalize(statement);
        sqlite3_close(database);
        return false;
    }
    bool granted = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return granted;
}

}  // namespace brimlet
