/*
 * Tests how the login-item service writes, reads and removes its autostart entry, with each test
 * in its own temporary folder named by process id and test name. The fixture only builds the entry
 * path under an "autostart" subfolder, so a test can prepare that folder, or block it with a plain
 * file, before the service runs. Registration is checked through the text of the written file and
 * unregistration through the file being gone. A table of cases checks how the Exec argument is
 * quoted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/ServiceManagement/LoginItemService.h"

namespace brimlet {
namespace {

class LoginItemServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name stop concurrent runs and separate tests from sharing a
        // folder, and remove_all clears anything an earlier run left behind.
        folder_ = std::filesystem::temp_directory_path() /
                  ("brimlet-autostart-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The path is only built here, never created, so the first test relies on registerService to
    // make the autostart folder itself.
    std::string entryPath() const { return (folder_ / "autostart" / LoginItemService::entryFileName).string(); }

    std::filesystem::path folder_;
};

TEST_F(LoginItemServiceTest, RegisterWritesTheEntryAndUnregisterRemovesIt) {
    LoginItemService service(entryPath(), "/opt/brimlet/bin/brimlet");
    // A fresh folder has no entry, so the service must report itself unregistered before anything
    // is written.
    EXPECT_FALSE(service.isRegistered());

    service.registerService();
    EXPECT_TRUE(service.isRegistered());
    std::ifstream file(entryPath());
    std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Matched with find rather than equality, so other keys the service writes do not break the
    // test; these three lines must still appear together and in this order.
    EXPECT_NE(contents.find("[Desktop Entry]\nType=Application\nName=Brimlet\n"), std::string::npos);
    // The surrounding newlines make the Exec value a whole line, and this path stays unquoted
    // because it has no character that needs quoting.
    EXPECT_NE(contents.find("\nExec=/opt/brimlet/bin/brimlet\n"), std::string::npos);

    service.unregisterService();
    EXPECT_FALSE(service.isRegistered());
    EXPECT_FALSE(std::filesystem::exists(entryPath()));
}

TEST_F(LoginItemServiceTest, UnregisteringWithoutAnEntryIsHarmless) {
    LoginItemService service(entryPath(), "brimlet");
    // Neither the entry nor its folder exists here, so unregistering must accept a missing file
    // without throwing.
    EXPECT_NO_THROW(service.unregisterService());
    EXPECT_FALSE(service.isRegistered());
}

TEST_F(LoginItemServiceTest, AnEntrySwitchedOffByHiddenDoesNotCount) {
    std::filesystem::create_directories(folder_ / "autostart");
    // The entry is written by hand with Hidden=true and no Exec line, so isRegistered has to read
    // the file's content rather than only test that it exists.
    std::ofstream(entryPath()) << "[Desktop Entry]\nType=Application\nHidden=true\n";
    EXPECT_FALSE(LoginItemService(entryPath(), "brimlet").isRegistered());
}

TEST_F(LoginItemServiceTest, RegisterFailsWithADescriptionWhenTheFolderCannotBeMade) {
    std::filesystem::create_directories(folder_);
    // A regular file stands where the autostart folder has to be created, so making the folder
    // fails and registering must throw.
    std::ofstream(folder_ / "autostart") << "a file where the folder should be";
    LoginItemService service(entryPath(), "brimlet");
    try {
        service.registerService();
        FAIL() << "registering should fail";
    } catch (const std::runtime_error& error) {
        // Only the leading text of the message is matched, which leaves room for a system
        // description after it.
        EXPECT_NE(std::string(error.what()).find("Cannot write the autostart entry"), std::string::npos);
    }
    // A failed registration must leave nothing that reads as registered.
    EXPECT_FALSE(service.isRegistered());
}

TEST(LoginItemServiceQuoting, ExecArgumentsAreQuotedByTheDesktopEntryRules) {
    // Each pair holds an input and its expected form. A space, a dollar sign or a double quote
    // makes the whole argument double-quoted, with the dollar and the quotes escaped by
    // backslashes. A percent sign is doubled without quoting, and a plain path passes through
    // unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/brimlet", "/usr/bin/brimlet"},
        {"/home/a b/brimlet", "\"/home/a b/brimlet\""},
        {"/opt/$x/brimlet", "\"/opt/\\$x/brimlet\""},
        {"/opt/100%/brimlet", "/opt/100%%/brimlet"},
        {"/opt/\"q\"/brimlet", "\"/opt/\\\"q\\\"/brimlet\""},
    };
    for (const auto& [argument, quoted] : cases)
        EXPECT_EQ(LoginItemService::quoteExecArgument(argument), quoted) << argument;
}

}  // namespace
}  // namespace brimlet
