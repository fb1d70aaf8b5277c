/*
 * Tests how permission statuses are judged, how PermissionChecks::read combines an
 * AuthorizationStore's statuses with the full disk access probe, the store's reading of a whole
 * file and its rules for asking again, and the probe itself on various SQLite files. Each test
 * works in a scratch folder under the system temporary directory and removes it at its end.
 * Statuses are written with setStatus or straight into permissions.json, so the checks also show
 * that the store reads the file again when asked rather than keeping what it saw before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <sqlite3.h>

#include "Platform/Privacy/AuthorizationStore.h"
#include "Platform/Privacy/FullDiskAccessProbe.h"
#include "Platform/Privacy/PermissionChecks.h"

namespace brimlet::testing {
namespace {

using Service = AuthorizationService;
using Status = AuthorizationStatus;

std::filesystem::path scratchFolder(const std::string& name) {
    // The process id and a per-test name keep concurrent runs and tests apart; remove_all first
    // clears what a failed earlier run left behind.
    auto folder = std::filesystem::temp_directory_path() / ("brimlet-permissions-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A failed ASSERT here ends only runSQL; the calling test goes on and then fails on its own
// checks.
void runSQL(const std::string& path, const std::string& sql) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
}

// A refusal is what the user can take back: decided, not granted, not restricted.
TEST(PermissionChecks, OnlyTheStrongestStatusOfEachServiceCountsAsGranted) {
    struct Case { Service service; Status status; bool granted; bool refusal; };
    // Granted is only the strongest status: fullAccess for calendars and reminders,
    // authorizedAlways for location, authorized for the media library. writeOnly and
    // authorizedWhenInUse count as refusals because the user can still raise them, while
    // restricted and notDetermined are neither.
    const Case cases[] = {
        {Service::calendars, Status::fullAccess, true, false},
        {Service::calendars, Status::writeOnly, false, true},
        {Service::calendars, Status::denied, false, true},
        {Service::calendars, Status::notDetermined, false, false},
        {Service::reminders, Status::fullAccess, true, false},
        {Service::reminders, Status::writeOnly, false, true},
        {Service::reminders, Status::restricted, false, false},
        {Service::location, Status::authorizedAlways, true, false},
        {Service::location, Status::authorizedWhenInUse, false, true},
        {Service::location, Status::denied, false, true},
        {Service::location, Status::restricted, false, false},
        {Service::mediaLibrary, Status::authorized, true, false},
        {Service::mediaLibrary, Status::denied, false, true},
        {Service::mediaLibrary, Status::notDetermined, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PermissionChecks::countsAsGranted(c.service, c.status), c.granted)
            << toString(c.service) << " " << toString(c.status);
        EXPECT_EQ(PermissionChecks::isRefusal(c.service, c.status), c.refusal)
            << toString(c.service) << " " << toString(c.status);
    }
}

TEST(PermissionChecks, ReadsEveryFlagAfreshFromTheStoreAndTheProbe) {
    auto folder = scratchFolder("read");
    AuthorizationStore store((folder / "permissions.json").string());
    std::string database = (folder / "privacy.db").string();

    // With no statuses stored and no database file, every flag keeps its default.
    EXPECT_EQ(PermissionChecks::read(store, database), PermissionFlags{});

    store.setStatus(Service::reminders, Status::fullAccess);
    store.setStatus(Service::calendars, Status::fullAccess);
    store.setStatus(Service::location, Status::authorizedWhenInUse);
    auto flags = PermissionChecks::read(store, database);
    // fullyGranted holds here though location is only when in use and music is unset, so it does
    // not depend on those two.
    EXPECT_TRUE(flags.fullyGranted());
    EXPECT_FALSE(flags.locationAuthorized);
    EXPECT_FALSE(flags.musicAuthorized);
    EXPECT_FALSE(flags.fullDiskAccessGranted);

    store.setStatus(Service::calendars, Status::writeOnly);
    store.setStatus(Service::mediaLibrary, Status::authorized);
    // Creating the access table in privacy.db is what makes the probe report full disk access.
    runSQL(database, "CREATE TABLE access (service TEXT)");
    flags = PermissionChecks::read(store, database);
    EXPECT_FALSE(flags.fullyGranted());
    EXPECT_TRUE(flags.musicAuthorized);
    EXPECT_TRUE(flags.fullDiskAccessGranted);
    EXPECT_TRUE(flags.locationRefused);  // when in use only: Request asks for more
    EXPECT_FALSE(flags.musicRefused);
    EXPECT_TRUE(flags.calendarRefused);  // write only: Grant asks for full access
    EXPECT_FALSE(flags.reminderRefused);

    store.setStatus(Service::reminders, Status::denied);
    // Read again after the change: nothing from the earlier reading is kept.
    EXPECT_TRUE(PermissionChecks::read(store, database).reminderRefused);

    store.setStatus(Service::mediaLibrary, Status::denied);
    store.setStatus(Service::location, Status::restricted);
    flags = PermissionChecks::read(store, database);
    EXPECT_TRUE(flags.musicRefused);
    // A restricted location is not a refusal, since the user cannot change it.
    EXPECT_FALSE(flags.locationRefused);
    std::filesystem::remove_all(folder);
}

// One reading answers every service as status() does; a file that is not a
// JSON object reads as undetermined throughout and is never written over.
TEST(AuthorizationStore, AnswersEveryServiceFromOneReading) {
    auto folder = scratchFolder("statuses");
    const auto path = folder / "permissions.json";
    AuthorizationStore store(path.string());
    // Written after the store was made, so statuses() must read the file as it is now. The unknown
    // value "sometimes" and the number 3 read as notDetermined, and the key "other" is ignored.
    std::ofstream(path) << R"({"calendars": "fullAccess", "reminders": "sometimes", "location": 3, "other": "denied"})";
    const std::map<Service, Status> expected = {
        {Service::calendars, Status::fullAccess},
        {Service::reminders, Status::notDetermined},
        {Service::location, Status::notDetermined},
        {Service::mediaLibrary, Status::notDetermined},
    };
    EXPECT_EQ(store.statuses(), expected);
    for (const auto& [service, status] : expected) EXPECT_EQ(store.status(service), status) << toString(service);

    std::ofstream(path) << R"(["calendars", "fullAccess"])";
    // The file holds an array, not an object, so the change is not recorded and the file stays
    // byte for byte as written.
    store.setStatus(Service::mediaLibrary, Status::authorized);
    for (const auto& [service, status] : store.statuses()) EXPECT_EQ(status, Status::notDetermined) << toString(service);
    std::ifstream file(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), R"(["calendars", "fullAccess"])");
    std::filesystem::remove_all(folder);
}

// A tool asks only while undetermined; the user's own click asks again after
// a refusal or a partial grant, never about a restriction or a grant. An
// answer is recorded; none (declined this time, nobody answered) leaves the
// record as it was.
TEST(AuthorizationStore, AsksAgainAfterARefusalOnlyForTheUser) {
    using Asker = AuthorizationStore::Asker;
    auto folder = scratchFolder("asking");
    AuthorizationStore store((folder / "permissions.json").string());
    int asked = 0;
    std::optional<Status> reply;
    // Counts each prompt and answers with the reply set for the case; an empty reply stands for a
    // prompt nobody answered.
    store.setConsentPrompter([&](Service, AuthorizationStore::Asker) {
        ++asked;
        return reply;
    });
    struct Case {
        Service service;
        Status stored;
        Asker asker;
        std::optional<Status> reply;
        bool asks;
        Status after;
    };
    // For example, reminders stored as denied: a tool is not asked and it stays denied, while a
    // user is asked and a fullAccess reply is recorded; the media library denied again by the user
    // is asked and stays denied.
    const Case cases[] = {
        {Service::reminders, Status::notDetermined, Asker::tool, Status::fullAccess, true, Status::fullAccess},
        {Service::reminders, Status::notDetermined, Asker::user, std::nullopt, true, Status::notDetermined},
        {Service::reminders, Status::denied, Asker::tool, Status::fullAccess, false, Status::denied},
        {Service::reminders, Status::denied, Asker::user, Status::fullAccess, true, Status::fullAccess},
        {Service::reminders, Status::denied, Asker::user, std::nullopt, true, Status::denied},
        {Service::calendars, Status::writeOnly, Asker::user, Status::fullAccess, true, Status::fullAccess},
        {Service::calendars, Status::writeOnly, Asker::tool, Status::fullAccess, false, Status::writeOnly},
        {Service::calendars, Status::restricted, Asker::user, Status::fullAccess, false, Status::restricted},
        {Service::calendars, Status::fullAccess, Asker::user, Status::denied, false, Status::fullAccess},
        {Service::mediaLibrary, Status::denied, Asker::user, Status::denied, true, Status::denied},
        {Service::location, Status::denied, Asker::tool, Status::authorizedAlways, false, Status::denied},
        {Service::location, Status::notDetermined, Asker::tool, Status::denied, true, Status::denied},
    };
    for (const auto& c : cases) {
        // The stored status is set anew for each case, so no case depends on the one before.
        store.setStatus(c.service, c.stored);
        asked = 0;
        reply = c.reply;
        EXPECT_EQ(store.requestAccess(c.service, c.asker), c.after) << toString(c.service) << " " << toString(c.stored);
        EXPECT_EQ(asked, c.asks ? 1 : 0) << toString(c.service) << " " << toString(c.stored);
        EXPECT_EQ(store.status(c.service), c.after) << toString(c.service) << " " << toString(c.stored);
        // Put and not answered: a refusal asked about again stays, and is no answer of this time.
        store.setStatus(c.service, c.stored);
        // request reports the same status as requestAccess, and unanswered only when a prompt was
        // shown and got no reply.
        const auto outcome = store.request(c.service, c.asker);
        EXPECT_EQ(outcome.status, c.after) << toString(c.service) << " " << toString(c.stored);
        EXPECT_EQ(outcome.unanswered, c.asks && !c.reply) << toString(c.service) << " " << toString(c.stored);
    }
    std::filesystem::remove_all(folder);
}

TEST(FullDiskAccessProbe, GrantedExactlyWhenTheAccessTableCanBeCounted) {
    auto folder = scratchFolder("probe");
    const std::string missing = (folder / "missing.db").string();
    const std::string withoutTable = (folder / "other.db").string();
    const std::string emptyTable = (folder / "empty.db").string();
    const std::string notADatabase = (folder / "text.db").string();
    runSQL(withoutTable, "CREATE TABLE something (x)");
    runSQL(emptyTable, "CREATE TABLE access (service TEXT)");
    // A file that exists but is not a database must also read as no access.
    std::ofstream(notADatabase) << "this is not an SQLite file, just some text that is long enough";

    // The missing file is checked first, before anything could create it, and the next line makes
    // sure the probe did not.
    EXPECT_FALSE(FullDiskAccessProbe::hasFullDiskAccess(missing));
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a read-only probe never creates the file";
    EXPECT_FALSE(FullDiskAccessProbe::hasFullDiskAccess(withoutTable));
    EXPECT_FALSE(FullDiskAccessProbe::hasFullDiskAccess(notADatabase));
    EXPECT_TRUE(FullDiskAccessProbe::hasFullDiskAccess(emptyTable)) << "an empty table still counts";
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace brimlet::testing
