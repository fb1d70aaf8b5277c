/*
 * Sets up each test in a fresh temporary tree with an events root, a reminders root and a
 * permission file that grants full access to both. It also builds a CalendarStore over those roots
 * and the tool group over that store, and forces TZ to Europe/Berlin. SetUp must run before any
 * helper, because every helper writes under directory_ or goes through store_ or tools_. Helpers
 * write collection folders and .ics files straight to disk, then ask the store for identifiers.
 * TearDown makes the tree writable again, deletes it and restores TZ.
 */
#include "Tools/Calendar/CalendarFixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace brimlet::testing {

void CalendarFixture::SetUp() {
    // The earlier TZ is saved so TearDown can restore or unset it, keeping Berlin from leaking
    // into later tests.
    if (const char* tz = std::getenv("TZ")) {
        hadTZ_ = true;
        previousTZ_ = tz;
    }
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array rather than a
    // string literal.
    char pattern[] = "/tmp/brimlet-calendar-XXXXXX";
    directory_ = ::mkdtemp(pattern);
    eventsRoot_ = directory_ / "calendars";
    remindersRoot_ = directory_ / "reminders";
    std::filesystem::create_directories(eventsRoot_);
    std::filesystem::create_directories(remindersRoot_);
    authorization_ = std::make_unique<AuthorizationStore>((directory_ / "permissions.json").string());
    // Both services are granted before the store is built over this record.
    authorization_->setStatus(AuthorizationService::calendars, AuthorizationStatus::fullAccess);
    authorization_->setStatus(AuthorizationService::reminders, AuthorizationStatus::fullAccess);
    store_ = std::make_shared<CalendarStore>(CalendarStore::Folders{eventsRoot_, remindersRoot_}, *authorization_);
    tools_ = std::make_unique<EventKitTools>(store_);
}

void CalendarFixture::TearDown() {
    std::error_code error;
    // Folders made read-only (0555) by addCalendar would stop remove_all from deleting their
    // files, so owner permissions are added back first. The error_code overloads keep teardown
    // from throwing.
    for (auto& entry : std::filesystem::recursive_directory_iterator(directory_, error))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(directory_, error);
    if (hadTZ_) ::setenv("TZ", previousTZ_.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

static void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

std::string CalendarFixture::addCalendar(const std::string& folder, const std::string& title,
                                         const std::string& color, bool writable) {
    auto path = eventsRoot_ / folder;
    std::filesystem::create_directories(path);
    writeText(path / "displayname", title + "\n");
    if (!color.empty()) writeText(path / "color", color + "\n");
    // The read-only mode is applied after displayname and color are written, since those writes
    // need the folder writable.
    if (!writable) ::chmod(path.c_str(), 0555);
    // Lookup goes by title, so a duplicate title answers the first match the store lists. If the
    // store does not list the folder, the result is an empty string.
    for (const auto& calendar : store_->calendars(CalendarEntityType::event))
        if (calendar.title == title) return calendar.identifier;
    return {};
}

std::string CalendarFixture::addReminderList(const std::string& folder, const std::string& title, bool writable) {
    auto path = remindersRoot_ / folder;
    std::filesystem::create_directories(path);
    writeText(path / "displayname", title + "\n");
    if (!writable) ::chmod(path.c_str(), 0555);
    for (const auto& calendar : store_->calendars(CalendarEntityType::reminder))
        if (calendar.title == title) return calendar.identifier;
    return {};
}

void CalendarFixture::addItem(const std::string& root, const std::string& folder, const std::string& file,
                              const std::string& text) {
    writeText(directory_ / root / folder / file, text);
}

void CalendarFixture::addFixture(const std::string& root, const std::string& folder, const std::string& fixture) {
    // copy_file with default options fails if the destination already exists, so each fixture can
    // be copied into a folder only once.
    std::filesystem::copy_file(std::filesystem::path(BRIMLET_FIXTURES_DIR) / "calendar" / fixture,
                               directory_ / root / folder / fixture);
}

std::string CalendarFixture::readFile(const std::filesystem::path& path) const {
    std::ifstream stream(path);
    std::stringstream buffer;
    buffer << stream.rdbuf();
    return buffer.str();
}

std::vector<std::filesystem::path> CalendarFixture::itemFiles(const std::string& root, const std::string& folder) const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory_ / root / folder))
        if (entry.path().extension() == ".ics") files.push_back(entry.path());
    return files;
}

ToolResult CalendarFixture::call(const std::string& tool, const ToolArguments& arguments) const {
    ToolBody body = tools_->bodyFor(tool);
    // EXPECT_TRUE records the failure but goes on, so an unknown tool name yields an empty
    // ToolResult instead of a crash.
    EXPECT_TRUE(body) << tool;
    return body ? body(arguments) : ToolResult{};
}

JSONValue CalendarFixture::answerJSON(const ToolResult& result) {
    auto newline = result.text.find('\n');
    EXPECT_NE(newline, std::string::npos) << result.text;
    // If the text has no newline, npos + 1 wraps to 0 and the whole text is parsed as JSON, after
    // the EXPECT_NE above has failed.
    return JSONValue::parse(result.text.substr(newline + 1));
}

// With no newline, find returns npos, so substr(0, npos) returns the whole text as the headline.
std::string CalendarFixture::headline(const ToolResult& result) { return result.text.substr(0, result.text.find('\n')); }

}  // namespace brimlet::testing
