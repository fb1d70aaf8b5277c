#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Platform/Applications/DesktopEntryIndex.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {
namespace {

namespace fs = std::filesystem;

void writeEntry(const fs::path& folder, const std::string& file, const std::string& body) {
    fs::create_directories(folder);
    std::ofstream(folder / file) << body;
}

TEST(DesktopEntryIndexTest, FindsByIdOrNameSkippingHiddenAndShadowedEntries) {
    TemporaryDirectory root;
    const fs::path user = root.path() / "user", system = root.path() / "system";
    writeEntry(system, "claude-desktop.desktop",
               "[Desktop Entry]\nType=Application\nName=Claude\nExec=/opt/Claude/claude %U\nIcon=claude\n");
    writeEntry(system, "cursor.desktop", "[Desktop Entry]\nType=Application\nName=Cursor\nExec=cursor\n");
    // The user's own entry hides the system's one of the same id.
    writeEntry(user, "cursor.desktop", "[Desktop Entry]\nType=Application\nName=Cursor\nHidden=true\n");
    writeEntry(user, "notes.desktop", "[Desktop Action x]\nName=Claude\n[Desktop Entry]\nType=Application\nName=Notes\n");
    const std::vector<std::string> folders{user.string(), system.string()};

    auto claude = DesktopEntryIndex::find(folders, {"CLAUDE-DESKTOP"}, {});
    ASSERT_TRUE(claude);
    EXPECT_EQ(claude->name, "Claude");
    EXPECT_EQ(claude->icon, "claude");
    EXPECT_TRUE(DesktopEntryIndex::find(folders, {}, {"Claude"}));
    EXPECT_FALSE(DesktopEntryIndex::find(folders, {"cursor"}, {"Cursor"}));
    EXPECT_FALSE(DesktopEntryIndex::find({(root.path() / "missing").string()}, {"claude"}, {"Claude"}));
}

TEST(DesktopEntryIndexTest, ExecArgumentsUnquoteAndDropFieldCodes) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"/opt/Claude/claude %U", {"/opt/Claude/claude"}},
        {"\"/opt/My App/run\" --flag %f", {"/opt/My App/run", "--flag"}},
        {"app --name=\"a \\\"b\\\"\" 100%%", {"app", "--name=a \"b\"", "100%"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"", {}},
    };
    for (const auto& [exec, expected] : cases) EXPECT_EQ(DesktopEntryIndex::execArguments(exec), expected) << exec;
}

}  // namespace
}  // namespace brimlet::testing
