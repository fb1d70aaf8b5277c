/*
 * Probes access by opening the privacy database read-only and stepping a count query; any SQLite
 * error, such as a missing file or table, reads as not granted.
 */
#include "Platform/Privacy/FullDiskAccessProbe.h"

#include "Platform/Database/SQLiteDatabase.h"
#include "Platform/Database/SQLiteError.h"
#include "Platform/Foundation/EnvironmentSettings.h"

namespace brimlet {

std::string FullDiskAccessProbe::privacyDatabasePath() {
    return EnvironmentSettings::privacyDatabase();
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
