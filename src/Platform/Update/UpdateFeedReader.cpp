/*
 * Checks the release feed in two stages. check returns the default noFeedConfigured result when no
 * URL is set. Otherwise fetch loads the body once the URL passes isAllowedFeedURL, and evaluate
 * parses it and orders it against the running version through compareVersions. Any exception from
 * either stage becomes a failed result carrying the exception's text.
 */
#include "Platform/Update/UpdateFeedReader.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Network/URLSession.h"

namespace brimlet {
namespace {

// 1 MiB, handed to the request as its maximum body size.
constexpr size_t maximumFeedSize = 1 << 20;

// Splits on dots and reads each part's leading digits up to the first non-digit: "1.2-beta" gives
// {1, 2}, "1..3" gives {1, 0, 3} and "" gives {0}. The loop runs once more after a final dot, so
// "1.2." gives {1, 2, 0}.
std::vector<long> versionParts(const std::string& version) {
    std::vector<long> parts;
    size_t start = 0;
    while (start <= version.size()) {
        size_t end = version.find('.', start);
        if (end == std::string::npos) end = version.size();
        long value = 0;
        for (size_t i = start; i < end && std::isdigit(static_cast<unsigned char>(version[i])); ++i)
            value = value * 10 + (version[i] - '0');
        parts.push_back(value);
        start = end + 1;
    }
    return parts;
}

// Accepts a string or an integer written in decimal, so {"version": 2} reads as "2"; a missing key
// or any other type gives "".
std::string textMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    return {};
}

std::string hostOf(const std::string& url) {
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return {};
    auto start = schemeEnd + 3;
    auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

}  // namespace

std::string UpdateFeedReader::configuredFeedURL() { return BRIMLET_UPDATE_FEED_URL; }

UpdateFeedReader::UpdateFeedReader(std::string feedURL, std::chrono::seconds timeout)
    : feedURL_(std::move(feedURL)), timeout_(timeout) {}

bool UpdateFeedReader::isAllowedFeedURL(const std::string& url) {
    if (url.rfind("https://", 0) == 0 || url.rfind("file://", 0) == 0) return true;
    if (url.rfind("http://", 0) != 0) return false;
    std::string host = hostOf(url);
    return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

// The shorter list is padded with zeros before comparing part by part: "1.0" against "1.0.0" gives
// 0, and "1.0.2" against "1.0.10" gives -1.
int UpdateFeedReader::compareVersions(const std::string& a, const std::string& b) {
    auto left = versionParts(a), right = versionParts(b);
    size_t count = std::max(left.size(), right.size());
    left.resize(count, 0);
    right.resize(count, 0);
    for (size_t i = 0; i < count; ++i)
        if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
    return 0;
}

UpdateCheckResult UpdateFeedReader::evaluate(const std::string& feedBody, const std::string& currentVersion,
                                             const std::string& currentBuild) {
    UpdateCheckResult result;
    // Parsing without exceptions turns malformed JSON into a discarded value, which is not an
    // object and so ends as the "no version" failure.
    auto feed = nlohmann::json::parse(feedBody, nullptr, false);
    result.latestVersion = feed.is_object() ? textMember(feed, "version") : std::string();
    if (result.latestVersion.empty()) {
        result.kind = UpdateCheckResult::Kind::failed;
        result.errorDescription = "the release feed holds no version.";
        return result;
    }
    result.latestBuild = textMember(feed, "build");
    result.releasePageURL = textMember(feed, "url");
    int order = compareVersions(result.latestVersion, currentVersion);
    // The build decides only when the versions are equal and the feed gives a build; an empty
    // current build counts as 0. A feed older than the running version also reports upToDate.
    if (order == 0 && !result.latestBuild.empty()) order = compareVersions(result.latestBuild, currentBuild);
    result.kind = order > 0 ? UpdateCheckResult::Kind::updateAvailable : UpdateCheckResult::Kind::upToDate;
    return result;
}

UpdateCheckResult UpdateFeedReader::check(const std::string& currentVersion, const std::string& currentBuild) const {
    // A default-constructed result has kind noFeedConfigured.
    if (feedURL_.empty()) return {};
    try {
        return evaluate(fetch(), currentVersion, currentBuild);
    } catch (const std::exception& error) {
        UpdateCheckResult result;
        result.kind = UpdateCheckResult::Kind::failed;
        result.errorDescription = error.what();
        return result;
    }
}

std::string UpdateFeedReader::fetch() const {
    if (!isAllowedFeedURL(feedURL_))
        throw std::runtime_error("the release feed must be an HTTPS address.");
    URLRequest request{feedURL_, {{"User-Agent", "Brimlet updater"}}, timeout_};
    request.maximumBodySize = maximumFeedSize;
    request.allowsLocalFile = true;
    URLResponse response = URLSession::get(request);
    const long status = response.status;
    if (feedURL_.rfind("file://", 0) != 0 && (status < 200 || status >= 300))
        throw std::runtime_error("the release feed answered with status " + std::to_string(status) + ".");
    return std::move(response.body);
}

}  // namespace brimlet
