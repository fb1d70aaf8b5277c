/*
 * Exercises the client configuration merge, the checks that read an entry back, the manual
 * configuration text and the choice of bridge command, all against real files in a temporary home.
 * Each fixture test gets its own temporary directory and a target `path` inside a subfolder that
 * does not exist until a test or a merge creates it. The helpers write raw bytes, install small
 * executable scripts and list folder names. `merge` is called with a runtime path and a server
 * address, and its outcome and problem text are checked together with the exact bytes left on
 * disk. Tests that depend on program lookup set PATH or HOME through scoped variables, so only
 * programs the test installed can be found.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ClientSetup/BridgeCommand.h"
#include "ClientSetup/ClientConfiguration.h"
#include "ClientSetup/ManualConfiguration.h"
#include "Platform/Foundation/AtomicFileWriter.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryDirectory.h"
#include "support/FileContents.h"

namespace brimlet::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Outcome = ClientConfiguration::MergeOutcome;

// The server address for port 8086; `serverAddress(9000)` below yields the same form with the port
// swapped in.
const std::string address = "http://localhost:8086/mcp";
// Nothing is installed at this path, so merges that use it still write the entry, but the entry
// checks treat it as pointing at nothing.
const std::string runtime = "/home/u/.brimlet/bin/bun";
// The entry that starts the bridge with `runtime` toward `address`.
const Json runtimeEntry = Json::parse(R"({"type": "stdio", "command": "/home/u/.brimlet/bin/bun",
    "args": ["x", "-y", "mcp-remote", "http://localhost:8086/mcp", "--transport", "http-first"]})");

// Creates any missing parent folders, then replaces the whole file; binary mode keeps "\r\n" and
// other bytes exactly as given, and the temporary stream flushes and closes at the end of the
// statement.
void writeAll(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A program that is there to be started.
std::string installProgram(const std::string& path) {
    // A shell script that does nothing and succeeds, so lookups that need a startable program find
    // one.
    writeAll(path, "#!/bin/sh\nexit 0\n");
    // `replace` sets exactly 0755 whatever the umask was, so the file is executable.
    fs::permissions(path, fs::perms(0755), fs::perm_options::replace);
    return path;
}

// Lists the direct children only, sorted so that comparisons do not depend on the directory's
// iteration order.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh `home` for every test, so files written by one test never reach another.
class ClientConfigurationTest : public ::testing::Test {
protected:
    TemporaryDirectory home;
    std::string path = home.file("Claude/claude_desktop_config.json");
};

// With neither the folder nor the file present, the merge creates both and the file holds only the
// one server entry.
TEST_F(ClientConfigurationTest, MergeCreatesMissingFolderAndFileWithOnlyTheEntry) {
    ASSERT_EQ(ClientConfiguration::merge(path, runtime, address).outcome, Outcome::written);
    const Json written = Json::parse(fileContents(path));
    EXPECT_EQ(written, Json::parse(R"({"mcpServers": {"Brimlet": {"type": "stdio", "command": "/home/u/.brimlet/bin/bun",
        "args": ["x", "-y", "mcp-remote", "http://localhost:8086/mcp", "--transport", "http-first"]}}})"));
    // In C++ source "\\/" is a backslash followed by a slash, so this checks the raw text for
    // escaped slashes.
    EXPECT_EQ(fileContents(path).find("\\/"), std::string::npos) << "slashes are written unescaped";
}

// The old Brimlet entry is replaced whole: its "env" member is not carried over into the new
// entry.
TEST_F(ClientConfigurationTest, MergeKeepsEveryOtherMemberAndReplacesOnlyBrimlet) {
    writeAll(path, R"({"theme": "dark", "nested": {"a": [1, 2.5, null]},
        "mcpServers": {"other": {"command": "node", "env": {"KEY": "v"}},
                       "Brimlet": {"command": "old", "env": {"DROP": "me"}}}})");
    ASSERT_EQ(ClientConfiguration::merge(path, runtime, address).outcome, Outcome::written);
    const Json written = Json::parse(fileContents(path));
    EXPECT_EQ(written["theme"], "dark");
    EXPECT_EQ(written["nested"], Json::parse(R"({"a": [1, 2.5, null]})"));
    EXPECT_EQ(written["mcpServers"]["other"], Json::parse(R"({"command": "node", "env": {"KEY": "v"}})"));
    EXPECT_EQ(written["mcpServers"]["Brimlet"], runtimeEntry);
    // The user's key order survives.
    EXPECT_EQ(written.begin().key(), "theme");
}

// Uses a runtime that really exists, because `holdsEntryForAddress` only reports an entry whose
// program is there.
TEST_F(ClientConfigurationTest, MergeIsIdempotentAndFollowsAPortChange) {
    const std::string installed = installProgram(home.file("home/.brimlet/bin/bun"));
    ASSERT_EQ(ClientConfiguration::merge(path, installed, address).outcome, Outcome::written);
    const std::string first = fileContents(path);
    ASSERT_EQ(ClientConfiguration::merge(path, installed, address).outcome, Outcome::written);
    // A second merge with the same inputs leaves the file byte for byte unchanged.
    EXPECT_EQ(fileContents(path), first);
    const std::string moved = "http://localhost:9000/mcp";
    EXPECT_EQ(ClientConfiguration::serverAddress(9000), moved);
    ASSERT_EQ(ClientConfiguration::merge(path, installed, moved).outcome, Outcome::written);
    // After the merge to port 9000 the entry names only the new address, so the check for the old
    // one fails.
    EXPECT_FALSE(ClientConfiguration::holdsEntryForAddress(path, address));
    EXPECT_TRUE(ClientConfiguration::holdsEntryForAddress(path, moved));
}

// A file Brimlet cannot read as a strict JSON object is left byte for byte as
// it was, and the merge says why. A name given twice in one object is such a
// file: a reader keeps only one of the two, so writing the merge would drop
// the other's content.
TEST_F(ClientConfigurationTest, ContentThatIsNotAnObjectWeCanExtendIsLeftUntouched) {
    // Each case pairs a file's exact content with the problem text the merge must report for it.
    struct Case {
        std::string original;
        std::string problem;
    };
    const std::vector<Case> cases{
        {"{ this is not json", "is not plain JSON (line 1, column 4)"},
        {"{\n  // mine\n  \"mcpServers\": {}\n}", "is not plain JSON (line 2, column 3)"},
        {R"({"mcpServers": {},})", "is not plain JSON (line 1, column 19)"},
        {"[1, 2, 3]", "does not hold a JSON object"},
        {"\"text\"", "does not hold a JSON object"},
        {"", "is empty"},
        {R"({"mcpServers": [1]})", "has an \"mcpServers\" that is not an object"},
        {R"({"mcpServers": "x"})", "has an \"mcpServers\" that is not an object"},
        {R"({"mcpServers": {"a": {"command": "x"}}, "mcpServers": {"b": {"command": "y"}}})",
         "names \"mcpServers\" twice in one object"},
        {R"({"mcpServers": {"a": {"env": {"K": 1, "K": 2}}}})", "names \"K\" twice in one object"},
        {R"({"list": [{"id": 1}, {"id": 2, "id": 3}]})", "names \"id\" twice in one object"},
        {R"({"mcpServers": {"Brimlet": {}, "Brim\u006cet": {}}})", "names \"Brimlet\" twice in one object"},
    };
    // Every case overwrites the same file, so no case depends on the one before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.original);
        writeAll(path, c.original);
        fs::permissions(path, fs::perms(0640), fs::perm_options::replace);
        const auto result = ClientConfiguration::merge(path, runtime, address);
        EXPECT_EQ(result.outcome, Outcome::leftUntouched);
        EXPECT_EQ(result.problem, c.problem);
        // The file is compared byte for byte, not just reparsed.
        EXPECT_EQ(fileContents(path), c.original);
        // Reading an unusable file answers false instead of throwing.
        EXPECT_FALSE(ClientConfiguration::holdsEntryForAddress(path, address));
    }
}

// Only Brimlet's member changes: everything else is written back as the file
// had it, numbers as they were written, layout and key order included.
TEST_F(ClientConfigurationTest, TheMergeKeepsEveryOtherByteOfTheFile) {
    // The entry as it lands at `indentation`.
    const auto entry = [](const std::string& indentation, const std::string& newline = "\n") {
        // The entry as the merge pretty-prints it with two spaces. The loop below turns every
        // newline into `newline` plus `indentation`, so entry("\t") gives "{\n\t  \"type\"..." and
        // ends with "\n\t}", which lines the entry up under the member that holds it.
        std::string text = R"({
  "type": "stdio",
  "command": "/home/u/.brimlet/bin/bun",
  "args": [
    "x",
    "-y",
    "mcp-remote",
    "http://localhost:8086/mcp",
    "--transport",
    "http-first"
  ]
})";
        std::string indented;
        for (char c : text) indented += c == '\n' ? newline + indentation : std::string(1, c);
        return indented;
    };
    struct Case {
        const char* name;
        std::string original;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"numbers as written",
         "{\n  \"mcpServers\": {\n    \"other\": {\"env\": {\"userId\": 123456789012345678901234567890, \"v\": 1.10, "
         "\"n\": 1e5, \"z\": -0, \"e\": 1E+2, \"p\": 0.30000000000000004441}}\n  }\n}\n",
         "{\n  \"mcpServers\": {\n    \"other\": {\"env\": {\"userId\": 123456789012345678901234567890, \"v\": 1.10, "
         "\"n\": 1e5, \"z\": -0, \"e\": 1E+2, \"p\": 0.30000000000000004441}},\n    \"Brimlet\": " + entry("    ") +
             "\n  }\n}\n"},
        {"an old entry replaced where it stands",
         "{\"b\": 1, \"mcpServers\": {\n\t\"Brimlet\": {\"command\": \"old\"},\n\t\"z\": \"http:\\/\\/x\"\n}, \"a\": \"\\u00e9\"}",
         "{\"b\": 1, \"mcpServers\": {\n\t\"Brimlet\": " + entry("\t") +
             ",\n\t\"z\": \"http:\\/\\/x\"\n}, \"a\": \"\\u00e9\"}"},
        {"no servers yet", "{\n    \"theme\": \"dark\",\n    \"other\": {\"mcpServers\": 1}\n}",
         "{\n    \"theme\": \"dark\",\n    \"other\": {\"mcpServers\": 1},\n    \"mcpServers\": "
         "{\n      \"Brimlet\": " + entry("      ") + "\n    }\n}"},
        {"an empty servers object", "{\"mcpServers\": {}}",
         "{\"mcpServers\": {\n  \"Brimlet\": " + entry("  ") + "\n}}"},
        {"one line, Windows line ends", "\xEF\xBB\xBF{\"x\": 1,\r\n \"mcpServers\": {\"a\": 2.50}}\r\n",
         "\xEF\xBB\xBF{\"x\": 1,\r\n \"mcpServers\": {\"a\": 2.50, \"Brimlet\": " + entry(" ", "\r\n") + "}}\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, c.original);
        const auto result = ClientConfiguration::merge(path, runtime, address);
        // Prints the problem text when a case is not written.
        ASSERT_EQ(result.outcome, Outcome::written) << result.problem;
        EXPECT_EQ(fileContents(path), c.expected);
    }
}

// The merge writes to a temporary file and renames it onto the target; the target's 0600 mode must
// carry over.
TEST_F(ClientConfigurationTest, WritesAtomicallyKeepingAPrivateFilePrivate) {
    writeAll(path, R"({"secret": "token"})");
    fs::permissions(path, fs::perms(0600), fs::perm_options::replace);
    ASSERT_EQ(ClientConfiguration::merge(path, runtime, address).outcome, Outcome::written);
    // Masking with `perms::all` drops the set-id and sticky bits before comparing.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0600));
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(fs::path(path).parent_path()))
        names.push_back(item.path().filename().string());
    // The folder held only the config file before the merge, so any extra name would be a leftover
    // temporary.
    EXPECT_EQ(names, std::vector<std::string>{"claude_desktop_config.json"}) << "no temporary file is left behind";
}

// A regular file sits where the parent folder of `blocked` should be, so the folder cannot be
// created.
TEST_F(ClientConfigurationTest, AFolderInTheWayIsAWriteFailureThatLosesNothing) {
    const std::string blocked = home.file("blocked/mcp.json");
    writeAll(home.file("blocked"), "a file where the folder should be");
    const auto result = ClientConfiguration::merge(blocked, runtime, address);
    EXPECT_EQ(result.outcome, Outcome::writeFailed);
    // The text in parentheses is the system's description of the failure.
    EXPECT_EQ(result.problem, "could not be written (Not a directory)");
    // The file that was in the way keeps its content.
    EXPECT_EQ(fileContents(home.file("blocked")), "a file where the folder should be");
}

// The target starts with a theme and another server, and its mode is private, so the checks below
// can see that both survive the write through the link.
TEST_F(ClientConfigurationTest, ASymlinkedFileIsWrittenThroughTheLinkWhichStaysALink) {
    // The configuration lives in a dotfiles repository; the client's path is a link to it.
    const std::string target = home.file("dotfiles/claude/config.json");
    writeAll(target, R"({"theme": "dark", "mcpServers": {"other": {"command": "node"}}})");
    fs::permissions(target, fs::perms(0600), fs::perm_options::replace);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link path -> what it points to, made in order
    };
    const std::vector<Case> cases{
        {"absolute link", {{path, target}}},
        {"relative link", {{path, "../dotfiles/claude/config.json"}}},
        {"link to a link", {{home.file("dotfiles/current.json"), "claude/config.json"}, {path, home.file("dotfiles/current.json")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the links leaves the target alone; the folder is recreated empty for this
        // case's links.
        fs::remove_all(home.file("Claude"));
        fs::remove(home.file("dotfiles/current.json"));
        fs::create_directories(home.file("Claude"));
        // A relative link is resolved from the folder that holds it:
        // "../dotfiles/claude/config.json" from the client folder, and "claude/config.json" from
        // inside dotfiles.
        for (const auto& [link, pointsTo] : c.links) fs::create_symlink(pointsTo, link);
        const std::string before = fileContents(target);

        ASSERT_EQ(ClientConfiguration::merge(path, runtime, address).outcome, Outcome::written);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path))) << "the link stays a link";
        // `canonical` follows the whole chain, so both paths must end at the same file.
        EXPECT_EQ(fs::canonical(path), fs::canonical(target));
        const Json written = Json::parse(fileContents(target));
        EXPECT_EQ(written["theme"], "dark");
        EXPECT_EQ(written["mcpServers"]["other"], Json::parse(R"({"command": "node"})"));
        EXPECT_EQ(written["mcpServers"]["Brimlet"], runtimeEntry);
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0600));
        // Only the target remains in its folder, so the temporary file was made beside the target
        // rather than beside the link.
        EXPECT_EQ(namesIn(home.file("dotfiles/claude")), std::vector<std::string>{"config.json"})
            << "the temporary file went next to the target and was renamed onto it";
        EXPECT_EQ(namesIn(home.file("Claude")), std::vector<std::string>{"claude_desktop_config.json"});
        // Puts back the original content so every case merges into the same file.
        writeAll(target, before);
    }
}

// Covers a link whose target is missing, two links pointing at each other, and a link pointing at
// itself.
TEST_F(ClientConfigurationTest, ALinkThatLeadsNowhereIsAnErrorAndNothingIsWritten) {
    fs::create_directories(home.file("Claude"));
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;
    };
    const std::vector<Case> cases{
        {"dangling", {{path, home.file("dotfiles/gone.json")}}},
        {"loop", {{path, home.file("Claude/other.json")}, {home.file("Claude/other.json"), path}}},
        {"link to itself", {{path, path}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `remove` deletes the link itself, never what it points to.
        for (const auto& item : fs::directory_iterator(home.file("Claude"))) fs::remove(item.path());
        for (const auto& [link, pointsTo] : c.links) fs::create_symlink(pointsTo, link);
        const std::vector<std::string> before = namesIn(home.file("Claude"));

        EXPECT_EQ(ClientConfiguration::merge(path, runtime, address).outcome, Outcome::brokenLink);
        // `writeTarget` resolves to no file for each of these links, which is why the merge
        // reports `brokenLink` instead of writing.
        EXPECT_EQ(AtomicFileWriter::writeTarget(path), std::nullopt);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path))) << "the link is kept as it was";
        // The first link still points where it did.
        EXPECT_EQ(fs::read_symlink(path), fs::path(c.links.front().second));
        EXPECT_EQ(namesIn(home.file("Claude")), before) << "no file was made";
        // The dangling target lies under dotfiles, and that folder was not created.
        EXPECT_FALSE(fs::exists(home.file("dotfiles"))) << "nothing was made where the link points";
    }
}

// PATH holds only the test's folder, so the bare names "npx", "node" and "bun" are found there,
// while "bunx" is not.
TEST_F(ClientConfigurationTest, ConfiguredTests) {
    // Programs that are there: the runtime, a runtime installed elsewhere, npx and node on PATH.
    const std::string installed = installProgram(home.file("home/.brimlet/bin/bun"));
    const std::string elsewhere = installProgram(home.file("opt/bun-1/bun"));
    const std::string npx = installProgram(home.file("path/npx"));
    installProgram(home.file("path/node"));
    installProgram(home.file("path/bun"));
    ScopedEnvironmentVariable searchPath("PATH", home.file("path"));
    struct Case {
        const char* name;
        std::string entry;
        bool claude;  // holds the entry for `address`
        bool cursor;  // holds a bridge entry of the expected shape
    };
    // An argument must be exactly "mcp-remote", and every argument must be a string. "bun
    // elsewhere" has the bridge shape but no address. "address only" names the address with type
    // "sse", so it holds the address but lacks the bridge shape.
    const std::vector<Case> cases{
        {"ours", R"({"type":"stdio","command":")" + installed +
                     R"(","args":["x","-y","mcp-remote","http://localhost:8086/mcp","--transport","http-first"]})",
         true, true},
        {"other port", R"({"type":"stdio","command":")" + installed +
                           R"(","args":["x","-y","mcp-remote","http://localhost:9/mcp","--transport","http-first"]})",
         false, true},
        {"bun elsewhere", R"({"type":"stdio","command":")" + elsewhere + R"(","args":["mcp-remote"]})", false, true},
        {"ours through npx", R"({"type":"stdio","command":")" + npx +
                                 R"(","args":["-y","mcp-remote","http://localhost:8086/mcp","--transport","http-first"]})",
         true, true},
        {"npx by name", R"({"type":"stdio","command":"npx","args":["-y","mcp-remote"]})", false, true},
        {"address only", R"({"type":"sse","command":"node","args":["http://localhost:8086/mcp"]})", true, false},
        {"mcp-remote inside a longer text", R"({"type":"stdio","command":"bun","args":["x mcp-remote"]})", false, false},
        {"args not all texts", R"({"type":"stdio","command":"bun","args":["mcp-remote", 1]})", false, false},
        {"not an object", R"("Brimlet")", false, false},
        // Entries that point at nothing: the client cannot start the bridge, so it is not configured.
        {"runtime not installed", runtimeEntry.dump(), false, false},
        {"no command", R"({"type":"stdio","args":["mcp-remote","http://localhost:8086/mcp"]})", false, false},
        {"program not on PATH", R"({"type":"stdio","command":"bunx","args":["mcp-remote","http://localhost:8086/mcp"]})",
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the whole file with a Brimlet member wrapping that case's entry.
        writeAll(path, R"({"mcpServers": {"Brimlet": )" + c.entry + "}}");
        EXPECT_EQ(ClientConfiguration::holdsEntryForAddress(path, address), c.claude);
        EXPECT_EQ(ClientConfiguration::holdsBridgeEntry(path), c.cursor);
    }
    // A file that does not exist is reported as having no bridge entry rather than raising an
    // error.
    EXPECT_FALSE(ClientConfiguration::holdsBridgeEntry(home.file("missing.json")));
}

// HOME decides where the runtime is looked for, and PATH points at a folder holding nothing, so
// the runtime must be the command chosen.
TEST(ManualConfigurationTest, NamesTheInstalledRuntimeAndTheAddressWithSlashesUnescaped) {
    TemporaryDirectory home;
    ScopedEnvironmentVariable homeFolder("HOME", home.path().string());
    ScopedEnvironmentVariable searchPath("PATH", home.file("empty"));
    installProgram(home.file(".brimlet/bin/bun"));
    const std::string text = makeManualConfigJSON(address);
    EXPECT_EQ(text.find("\\/"), std::string::npos);
    // Top-level members are indented by two spaces.
    EXPECT_NE(text.find("\n  \"mcpServers\""), std::string::npos) << "pretty-printed";
    const Json parsed = Json::parse(text);
    EXPECT_EQ(parsed, Json::parse(R"({"mcpServers": {"Brimlet": {"type": "stdio", "command": ")" + home.path().string() +
                                  R"(/.brimlet/bin/bun", "args": ["x", "-y", "mcp-remote", "http://localhost:8086/mcp", "--transport", "http-first"]}}})"));
    // An address that cannot be encoded as JSON text yields just "{}".
    EXPECT_EQ(makeManualConfigJSON("bad \xff text"), "{}");
}

// With neither the runtime nor npx present, the text is advice and not JSON.
TEST(ManualConfigurationTest, WithoutTheRuntimeRunsTheBridgeThroughNpxOrSaysWhatToInstall) {
    TemporaryDirectory home;
    ScopedEnvironmentVariable homeFolder("HOME", home.path().string());
    ScopedEnvironmentVariable searchPath("PATH", home.file("bin"));
    const std::string advice = makeManualConfigJSON(address);
    EXPECT_EQ(advice, "MCP clients need Node.js to reach Brimlet.\nInstall Node.js and npm\n"
                      "(on Debian: sudo apt install nodejs npm),\nthen open this again.");
    // The advice contains no runtime path that could be copied into a client.
    EXPECT_EQ(advice.find(".brimlet/bin/bun"), std::string::npos) << "no entry that points at nothing";

    // Once npx is on PATH, the entry runs npx with the runtime's arguments minus the leading "x".
    const std::string npx = installProgram(home.file("bin/npx"));
    EXPECT_EQ(Json::parse(makeManualConfigJSON(address)),
              Json::parse(R"({"mcpServers": {"Brimlet": {"type": "stdio", "command": ")" + npx +
                          R"(", "args": ["-y", "mcp-remote", "http://localhost:8086/mcp", "--transport", "http-first"]}}})"));
}

// Each case rebuilds the runtime file and the PATH folder from nothing, so a program installed in
// one case is gone in the next.
TEST(BridgeCommandTest, PrefersTheInstalledRuntimeThenNpxOnPath) {
    TemporaryDirectory home;
    const std::string runtimePath = home.file(".brimlet/bin/bun");
    const std::string npxPath = home.file("bin/npx");
    struct Case {
        const char* name;
        bool runtimeFile;        // a file at the runtime's path
        bool runtimeExecutable;  // ... that can be started
        bool npxOnPath;
        std::optional<BridgeCommand> expected;
    };
    const std::vector<Case> cases{
        {"runtime installed", true, true, true, BridgeCommand{BridgeCommand::Runner::runtime, runtimePath}},
        {"runtime missing", false, false, true, BridgeCommand{BridgeCommand::Runner::npx, npxPath}},
        {"runtime not executable", true, false, true, BridgeCommand{BridgeCommand::Runner::npx, npxPath}},
        {"runtime only", true, true, false, BridgeCommand{BridgeCommand::Runner::runtime, runtimePath}},
        {"neither", false, false, false, std::nullopt},
        {"a runtime that cannot start and no npx", true, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home.file(".brimlet"));
        fs::remove_all(home.file("bin"));
        fs::create_directories(home.file("bin"));
        // A file written this way gets only the default mode, which is not executable unless the
        // next line changes it.
        if (c.runtimeFile) writeAll(runtimePath, "#!/bin/sh\n");
        if (c.runtimeExecutable) fs::permissions(runtimePath, fs::perms(0755), fs::perm_options::replace);
        if (c.npxOnPath) installProgram(npxPath);
        // The first PATH folder does not exist; lookup must skip it and go on to "bin". The
        // variable is restored at the end of each pass.
        ScopedEnvironmentVariable searchPath("PATH", home.file("elsewhere") + ":" + home.file("bin"));
        // A runtime is chosen only if it is both present and executable; otherwise npx is taken if
        // found on PATH, and with neither there is no command.
        EXPECT_EQ(BridgeCommand::resolve(runtimePath), c.expected);
    }
}

TEST(BridgeCommandTest, NpxRunsMcpRemoteWithTheSameArgumentsAsTheRuntime) {
    // The runtime's arguments are npx's arguments with "x" added in front.
    EXPECT_EQ(BridgeCommand::runtime("/r/bun").arguments(address),
              (std::vector<std::string>{"x", "-y", "mcp-remote", address, "--transport", "http-first"}));
    EXPECT_EQ(BridgeCommand::npx("/usr/bin/npx").arguments(address),
              (std::vector<std::string>{"-y", "mcp-remote", address, "--transport", "http-first"}));
    // `serverEntry` wraps a command and its arguments in a stdio entry.
    EXPECT_EQ(ClientConfiguration::serverEntry(BridgeCommand::npx("/usr/bin/npx"), address),
              Json::parse(R"({"type": "stdio", "command": "/usr/bin/npx",
                  "args": ["-y", "mcp-remote", "http://localhost:8086/mcp", "--transport", "http-first"]})"));
}

}  // namespace
}  // namespace brimlet::testing
