#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Process/SpawnedCommand.h"

namespace brimlet {

// Unpacks ZIP archives with the system's unzip tool ("/usr/bin/unzip"),
// started with an argument vector. Every wait is bounded.
class ZipExtractor {
public:
    static constexpr const char* unzipProgram = "/usr/bin/unzip";

    // The archive's entry names as stored. Throws std::runtime_error when the
    // tool cannot be started or cannot read the archive.
    static std::vector<std::string> entryNames(const std::string& archivePath);

    // The first name that would land outside the target folder (absolute, or
    // with a ".." component), if any.
    static std::optional<std::string> unsafeEntry(const std::vector<std::string>& names);

    // "unzip -o ARCHIVE -d FOLDER"; the caller judges the exit status.
    static SpawnedCommand::Result extract(const std::string& archivePath, const std::string& folder);
};

}  // namespace brimlet
