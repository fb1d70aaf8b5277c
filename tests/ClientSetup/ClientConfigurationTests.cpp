#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ClientSetup/ClientConfiguration.h"
#include "ClientSetup/ManualConfiguration.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Outcome = ClientConfiguration::MergeOutcome;

const std::string address = "http://localhost:8086/mcp";
const std::string runtime = "/home/u/.brimlet/bin/bun";

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

void writeAll(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ClientConfigurationTest : public ::testing::Test {
protected:
    TemporaryDirectory home;
    std::string path = home.file("Claude/claude_desktop_config.json");
};

TEST_F(ClientConfigurationTest, MergeCreatesMissingFolderAndFileWithOnlyTheEntry) {
    ASSERT_EQ(ClientConfiguration::merge(path, runtime, address), Outcome::written);
    const Json written = Json::parse(readAll(path));
    EXPECT_EQ(written, Json::parse(R"({"mcpServers": {"Brimlet": {"type": "stdio", "command": "/home/u/.brimlet/bin/bun",
        "args": ["x", "-y", "mcp-remote", "http://localhost:8086/mcp", "--transport", "http-first"]}}})"));
    EXPECT_EQ(readAll(path).find("\\/"), std::string::npos) << "slashes are written unescaped";
}

TEST_F(ClientConfigurationTest, MergeKeepsEveryOtherMemberAndReplacesOnlyBrimlet) {
    writeAll(path, R"({"theme": "dark", "nested": {"a": [1, 2.5, null]},
        "mcpServers": {"other": {"command": "node", "env": {"KEY": "v"}},
                       "Brimlet": {"command": "old", "env": {"DROP": "me"}}}})");
    ASSERT_EQ(ClientConfiguration::merge(path, runtime, address), Outcome::written);
    const Json written = Json::parse(readAll(path));
    EXPECT_EQ(written["theme"], "dark");
    EXPECT_EQ(written["nested"], Json::parse(R"({"a": [1, 2.5, null]})"));
    EXPECT_EQ(written["mcpServers"]["other"], Json::parse(R"({"command": "node", "env": {"KEY": "v"}})"));
    EXPECT_EQ(written["mcpServers"]["Brimlet"], ClientConfiguration::serverEntry(runtime, address));
    // The user's key order survives.
    EXPECT_EQ(written.begin().key(), "theme");
}

TEST_F(ClientConfigurationTest, MergeIsIdempotentAndFollowsAPortChange) {
    ASSERT_EQ(ClientConfiguration::merge(path, runtime, address), Outcome::written);
    const std::string first = readAll(path);
    ASSERT_EQ(ClientConfiguration::merge(path, runtime, address), Outcome::written);
    EXPECT_EQ(readAll(path), first);
    const std::string moved = ClientConfiguration::serverAddress(9000);
    ASSERT_EQ(ClientConfiguration::merge(path, runtime, moved), Outcome::written);
    EXPECT_FALSE(ClientConfiguration::holdsEntryForAddress(path, address));
    EXPECT_TRUE(ClientConfiguration::holdsEntryForAddress(path, moved));
}

TEST_F(ClientConfigurationTest, ContentThatIsNotAnObjectWeCanExtendIsLeftUntouched) {
    const std::vector<std::string> contents{
        "{ this is not json", "[1, 2, 3]", "\"text\"", "", R"({"mcpServers": [1]})", R"({"mcpServers": "x"})",
    };
    for (const auto& original : contents) {
        SCOPED_TRACE(original);
        writeAll(path, original);
        fs::permissions(path, fs::perms(0640), fs::perm_options::replace);
        EXPECT_EQ(ClientConfiguration::merge(path, runtime, address), Outcome::leftUntouched);
        EXPECT_EQ(readAll(path), original);
        EXPECT_FALSE(ClientConfiguration::holdsEntryForAddress(path, address));
    }
}

TEST_F(ClientConfigurationTest, WritesAtomicallyKeepingAPrivateFilePrivate) {
    writeAll(path, R"({"secret": "token"})");
    fs::permissions(path, fs::perms(0600), fs::perm_options::replace);
    ASSERT_EQ(ClientConfiguration::merge(path, runtime, address), Outcome::written);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0600));
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(fs::path(path).parent_path()))
        names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"claude_desktop_config.json"}) << "no temporary file is left behind";
}

TEST_F(ClientConfigurationTest, AFolderInTheWayIsAWriteFailureThatLosesNothing) {
    const std::string blocked = home.file("blocked/mcp.json");
    writeAll(home.file("blocked"), "a file where the folder should be");
    EXPECT_EQ(ClientConfiguration::merge(blocked, runtime, address), Outcome::writeFailed);
    EXPECT_EQ(readAll(home.file("blocked")), "a file where the folder should be");
}

TEST_F(ClientConfigurationTest, ConfiguredTests) {
    struct Case {
        const char* name;
        std::string entry;
        bool claude;  // holds the entry for `address`
        bool cursor;  // holds a bridge entry of the expected shape
    };
    const std::vector<Case> cases{
        {"ours", ClientConfiguration::serverEntry(runtime, address).dump(), true, true},
        {"other port", ClientConfiguration::serverEntry(runtime, "http://localhost:9/mcp").dump(), false, true},
        {"bun elsewhere", R"({"type":"stdio","command":"/opt/bun-1/bun","args":["mcp-remote"]})", false, true},
        {"address only", R"({"type":"sse","command":"node","args":["http://localhost:8086/mcp"]})", true, false},
        {"mcp-remote inside a longer text", R"({"type":"stdio","command":"bun","args":["x mcp-remote"]})", false, false},
        {"args not all texts", R"({"type":"stdio","command":"bun","args":["mcp-remote", 1]})", false, false},
        {"not an object", R"("Brimlet")", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, R"({"mcpServers": {"Brimlet": )" + c.entry + "}}");
        EXPECT_EQ(ClientConfiguration::holdsEntryForAddress(path, address), c.claude);
        EXPECT_EQ(ClientConfiguration::holdsBridgeEntry(path), c.cursor);
    }
    EXPECT_FALSE(ClientConfiguration::holdsBridgeEntry(home.file("missing.json")));
}

TEST(ManualConfigurationTest, NamesTheDefaultRuntimeAndTheAddressWithSlashesUnescaped) {
    TemporaryDirectory home;
    const std::string previous = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.path().c_str(), 1);
    const std::string text = makeManualConfigJSON(address);
    setenv("HOME", previous.c_str(), 1);
    EXPECT_EQ(text.find("\\/"), std::string::npos);
    EXPECT_NE(text.find("\n  \"mcpServers\""), std::string::npos) << "pretty-printed";
    const Json parsed = Json::parse(text);
    EXPECT_EQ(parsed, Json::parse(R"({"mcpServers": {"Brimlet": {"type": "stdio", "command": ")" + home.path().string() +
                                  R"(/.brimlet/bin/bun", "args": ["x", "-y", "mcp-remote", "http://localhost:8086/mcp", "--transport", "http-first"]}}})"));
    EXPECT_EQ(makeManualConfigJSON("bad \xff text"), "{}");
}

}  // namespace
}  // namespace brimlet::testing
