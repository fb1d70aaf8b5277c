/*
 * Turns one update check's result into dialog text: title picks a fixed heading per kind, and
 * message combines the running version with the result's fields, formatting both versions through
 * versionText.
 */
#include "Platform/Update/UpdateCheckResult.h"

namespace brimlet {
namespace {

// The build is added in parentheses only when given: "1.0.2" with "2" gives "1.0.2 (2)", with ""
// just "1.0.2".
std::string versionText(const std::string& version, const std::string& build) {
    return build.empty() ? version : version + " (" + build + ")";
}

}  // namespace

std::string UpdateCheckResult::title() const {
    switch (kind) {
    case Kind::noFeedConfigured: return "Updates Unavailable";
    case Kind::upToDate: return "You're up to date!";
    case Kind::updateAvailable: return "A new version of Brimlet is available!";
    case Kind::failed: return "Update Error!";
    }
    // Reached only for a value outside the enumeration, which yields an empty title.
    return {};
}

std::string UpdateCheckResult::message(const std::string& currentVersion, const std::string& currentBuild) const {
    const std::string current = versionText(currentVersion, currentBuild);
    switch (kind) {
    case Kind::noFeedConfigured:
        return "This build of Brimlet has no release feed, so it cannot check for updates.";
    case Kind::upToDate:
        return "Brimlet " + current + " is currently the newest version available.";
    case Kind::updateAvailable: {
        std::string text = "Brimlet " + versionText(latestVersion, latestBuild) + " is available; you have " + current + ".";
        // The release-page sentence is added only when the feed gave a url.
        if (!releasePageURL.empty()) text += " Get it from " + releasePageURL + ".";
        return text + " Brimlet does not download or install updates by itself.";
    }
    case Kind::failed: return "Brimlet could not check for updates: " + errorDescription;
    }
    return {};
}

}  // namespace brimlet
