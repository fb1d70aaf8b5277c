#pragma once

#include <string>

namespace brimlet {

// Tells whether Brimlet may read the protected privacy database: the database
// opens read-only, "SELECT COUNT(*) FROM access" prepares and its first step
// yields a row. The count itself is not read. No handle outlives a call.
class FullDiskAccessProbe {
public:
    // $BRIMLET_PRIVACY_DB when set to an absolute path, otherwise the
    // system-wide privacy database's fixed location (absent on most Linux
    // systems, so the permission then reads as not granted).
    static std::string privacyDatabasePath();

    static bool hasFullDiskAccess(const std::string& databasePath);
    static bool hasFullDiskAccess() { return hasFullDiskAccess(privacyDatabasePath()); }
};

}  // namespace brimlet
