#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Update/UpdateFeedReader.h"
#include "support/FakeWebService.h"

namespace brimlet {
namespace {

using Kind = UpdateCheckResult::Kind;

// The process id and the name keep concurrent runs, and the several feeds of one test, apart; the
// caller removes the file.
std::string writeFeed(const std::string& name, const std::string& body) {
    auto path = std::filesystem::temp_directory_path() / ("brimlet-feed-" + std::to_string(::getpid()) + "-" + name + ".json");
    std::ofstream(path) << body;
    return path.string();
}

TEST(UpdateFeedReader, ComparesTheFeedWithTheRunningVersion) {
    struct Case { const char* feed; Kind kind; };
    // The running version is 1.0 build 1 in every case. Versions compare by component, so 1.0.0
    // equals 1.0, and the build decides only when versions are equal, so 0.9.9 build 40 is still
    // older. A numeric build of 2 counts the same as the text "2". A feed without a version, or
    // text that is not JSON, fails.
    const Case cases[] = {
        {R"({"version": "1.0.2", "build": "2", "url": "https://example.org/r"})", Kind::updateAvailable},
        {R"({"version": "1.1"})", Kind::updateAvailable},
        {R"({"version": "1.0", "build": 2})", Kind::updateAvailable},
        {R"({"version": "1.0", "build": "1"})", Kind::upToDate},
        {R"({"version": "1.0.0"})", Kind::upToDate},
        {R"({"version": "0.9.9", "build": "40"})", Kind::upToDate},
        {R"({"build": "7"})", Kind::failed},
        {R"(not json)", Kind::failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateFeedReader::evaluate(c.feed, "1.0", "1").kind, c.kind) << c.feed;
}

TEST(UpdateFeedReader, ReadsALocalFeedFileAndReportsTexts) {
    auto path = writeFeed("newer", R"({"version": "1.2", "build": "5", "url": "https://example.org/1.2"})");
    auto result = UpdateFeedReader("file://" + path).check("1.0", "1");
    ASSERT_EQ(result.kind, Kind::updateAvailable);
    EXPECT_EQ(result.title(), "A new version of Brimlet is available!");
    // The message joins the feed's version, build and url with the running version and build that
    // are passed in again here.
    EXPECT_EQ(result.message("1.0", "1"),
              "Brimlet 1.2 (5) is available; you have 1.0 (1). Get it from https://example.org/1.2. "
              "Brimlet does not download or install updates by itself.");

    auto same = writeFeed("same", R"({"version": "1.0", "build": "1"})");
    // Equal version and equal build give up to date, and message then names the running version
    // and build.
    auto upToDate = UpdateFeedReader("file://" + same).check("1.0", "1");
    EXPECT_EQ(upToDate.title(), "You're up to date!");
    EXPECT_EQ(upToDate.message("1.0", "1"), "Brimlet 1.0 (1) is currently the newest version available.");
    std::filesystem::remove(path);
    std::filesystem::remove(same);
}

// Over loopback HTTP: the feed names the updater, an answer off 2xx fails
// with its status, a feed above 1 MiB is refused and a slow one is given up.
TEST(UpdateFeedReader, ReadsAFeedOverLoopbackHTTPWithinItsBounds) {
    testing::FakeWebService service;
    service.answer("/feed", R"({"version": "1.3"})");
    service.answer("/gone", "{}", 404);
    // The padding alone is 1 << 20 bytes, so with the JSON around it the body is just over 1 MiB.
    // It must be refused even though it would parse and names a newer version.
    service.answer("/huge", R"({"version": "1.3", "padding": ")" + std::string(1 << 20, 'x') + R"("})");
    // The answer arrives after 2.5 s, but the reader that asks for it below is given a 1 s limit,
    // so the check must give up.
    service.answerSlowly("/slow", R"({"version": "1.3"})", std::chrono::milliseconds(2500));

    EXPECT_EQ(UpdateFeedReader(service.baseURL() + "/feed").check("1.0", "1").kind, Kind::updateAvailable);
    // The fake service keeps the headers of the last request it served, here the one for /feed.
    EXPECT_EQ(service.lastHeader("User-Agent"), "Brimlet updater");
    EXPECT_EQ(UpdateFeedReader(service.baseURL() + "/gone").check("1.0", "1").errorDescription,
              "the release feed answered with status 404.");
    EXPECT_EQ(UpdateFeedReader(service.baseURL() + "/huge").check("1.0", "1").kind, Kind::failed);
    auto slow = UpdateFeedReader(service.baseURL() + "/slow", std::chrono::seconds(1)).check("1.0", "1");
    EXPECT_EQ(slow.kind, Kind::failed);
}

TEST(UpdateFeedReader, WithoutAFeedItCannotCheck) {
    // An empty address means no feed at all, which is its own kind, separate from failed.
    auto result = UpdateFeedReader("").check("1.0", "1");
    EXPECT_EQ(result.kind, Kind::noFeedConfigured);
    EXPECT_EQ(result.title(), "Updates Unavailable");
    EXPECT_EQ(result.message("1.0", "1"), "This build of Brimlet has no release feed, so it cannot check for updates.");
}

TEST(UpdateFeedReader, AMissingFileOrAnInsecureAddressFailsWithADescription) {
    auto missing = UpdateFeedReader("file:///nonexistent/brimlet-feed.json").check("1.0", "1");
    EXPECT_EQ(missing.kind, Kind::failed);
    EXPECT_EQ(missing.title(), "Update Error!");
    // rfind starting at position 0 can only match at the start, so this checks that the message
    // begins with this prefix and has a description after it.
    EXPECT_EQ(missing.message("1.0", "1").rfind("Brimlet could not check for updates: ", 0), 0u);

    // Plain HTTP to a host that is not loopback is refused, with a description that states the
    // rule.
    auto plain = UpdateFeedReader("http://example.org/feed.json").check("1.0", "1");
    EXPECT_EQ(plain.kind, Kind::failed);
    EXPECT_EQ(plain.errorDescription, "the release feed must be an HTTPS address.");
}

TEST(UpdateFeedReader, OnlyHttpsLoopbackHttpAndLocalFilesAreAllowed) {
    const std::pair<const char*, bool> cases[] = {
        {"https://releases.example.org/feed.json", true}, {"file:///tmp/feed.json", true},
        {"http://localhost:8000/feed.json", true},         {"http://127.0.0.1/feed.json", true},
        {"http://[::1]:9/feed.json", true},                {"http://example.org/feed.json", false},
        {"http://localhost.example.org/feed.json", false}, {"ftp://example.org/feed.json", false},
    };
    for (const auto& [url, allowed] : cases) EXPECT_EQ(UpdateFeedReader::isAllowedFeedURL(url), allowed) << url;
}

}  // namespace
}  // namespace brimlet
