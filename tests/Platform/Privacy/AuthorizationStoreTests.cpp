#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Platform/Privacy/AuthorizationStore.h"
#include "support/FileContents.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {
namespace {

namespace fs = std::filesystem;
using Service = AuthorizationService;
using Status = AuthorizationStatus;

nlohmann::json readJSON(const fs::path& path) { return nlohmann::json::parse(fileContents(path.string())); }

// permissions.json as a link into a dotfiles repository: each change reads
// the file the link leads to as it is now (a hand edit stays) and replaces
// it with only that entry changed; the link stays a link.
TEST(AuthorizationStoreFile, AChangeWritesThroughALinkOnTheFileAsItIsNow) {
    TemporaryDirectory folder;
    fs::create_directories(folder.path() / "dotfiles");
    const fs::path target = folder.path() / "dotfiles" / "permissions.json";
    const fs::path path = folder.path() / "permissions.json";
    std::ofstream(target) << R"({"calendars": "fullAccess", "note": "mine"})";
    fs::create_symlink("dotfiles/permissions.json", path);
    AuthorizationStore store(path.string());

    store.setStatus(Service::reminders, Status::denied);
    std::ofstream(target) << R"({"calendars": "denied", "reminders": "denied", "note": "mine", "added": 1})";
    store.setStatus(Service::location, Status::authorizedAlways);

    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(readJSON(target), nlohmann::json::parse(R"({"calendars": "denied", "reminders": "denied",
        "location": "authorizedAlways", "note": "mine", "added": 1})"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(store.status(Service::calendars), Status::denied);
}

// A link that leads nowhere is left as it is, and nothing is recorded.
TEST(AuthorizationStoreFile, ALinkThatLeadsNowhereIsNotReplaced) {
    TemporaryDirectory folder;
    const fs::path path = folder.path() / "permissions.json";
    fs::create_symlink("dotfiles/permissions.json", path);
    AuthorizationStore store(path.string());
    store.setStatus(Service::calendars, Status::fullAccess);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(store.status(Service::calendars), Status::notDetermined);
}

}  // namespace
}  // namespace brimlet::testing
