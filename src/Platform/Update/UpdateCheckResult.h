#pragma once

#include <string>

namespace brimlet {

// What one check of the release feed found.
struct UpdateCheckResult {
    enum class Kind { noFeedConfigured, upToDate, updateAvailable, failed };

    Kind kind = Kind::noFeedConfigured;
    std::string latestVersion;   // the feed's version, when read
    std::string latestBuild;     // the feed's build, when given
    std::string releasePageURL;  // where the user can read about and fetch the release
    std::string errorDescription;

    // The dialog's title and message for this result.
    std::string title() const;
    std::string message(const std::string& currentVersion, const std::string& currentBuild) const;
};

}  // namespace brimlet
