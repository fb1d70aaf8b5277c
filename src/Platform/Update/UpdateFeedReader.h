#pragma once

#include <chrono>
#include <string>

#include "Platform/Update/UpdateCheckResult.h"

namespace brimlet {

// Reads the release feed and compares it with the running version. It only
// reports: nothing is downloaded besides the feed and nothing is run.
//
// The feed is a JSON object: {"version": "1.0.2", "build": "2",
// "url": "https://.../releases/1.0.2"}; "build" and "url" are optional.
// Feeds are fetched over HTTPS, plain HTTP only from a loopback host, or from
// a local file:// URL.
class UpdateFeedReader {
public:
    // The feed address fixed when the program was built; empty when none.
    static std::string configuredFeedURL();

    UpdateFeedReader(std::string feedURL, std::chrono::seconds timeout = std::chrono::seconds(15));

    // Blocks for at most the time-out; call it off the GUI thread.
    UpdateCheckResult check(const std::string& currentVersion, const std::string& currentBuild) const;

    // Parses a feed body against the running version.
    static UpdateCheckResult evaluate(const std::string& feedBody, const std::string& currentVersion,
                                      const std::string& currentBuild);
    // Negative, zero or positive as `a` is older than, equal to or newer than `b`
    // (dotted numbers, missing parts count as 0).
    static int compareVersions(const std::string& a, const std::string& b);
    static bool isAllowedFeedURL(const std::string& url);

private:
    std::string fetch() const;

    std::string feedURL_;
    std::chrono::seconds timeout_;
};

}  // namespace brimlet
