#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Platform/Defaults/UserDefaults.h"
#include "support/TemporaryDirectory.h"

namespace brimlet {
namespace {

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(UserDefaultsTests, ReadsTypedValuesWithTheirDefaults) {
    testing::TemporaryDirectory folder;
    writeFile(folder.file("defaults.json"),
              R"({"port": 9000, "float": 12.9, "flag": true, "list": ["a", "b"], "mixed": ["a", 1], "text": "x"})");
    UserDefaults defaults(folder.file("defaults.json"));
    EXPECT_EQ(defaults.integerForKey("port"), 9000);
    EXPECT_EQ(defaults.integerForKey("float"), 12);
    EXPECT_EQ(defaults.integerForKey("text"), 0);
    EXPECT_EQ(defaults.integerForKey("absent"), 0);
    EXPECT_TRUE(defaults.boolForKey("flag"));
    EXPECT_FALSE(defaults.boolForKey("absent"));
    EXPECT_EQ(defaults.stringArrayForKey("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(defaults.stringArrayForKey("mixed"));
    EXPECT_FALSE(defaults.stringArrayForKey("text"));
    EXPECT_EQ(defaults.count(), 6u);
}

TEST(UserDefaultsTests, WritesChangesToTheFileAndReadsThemBack) {
    testing::TemporaryDirectory folder;
    std::string path = folder.file("nested/defaults.json");
    {
        UserDefaults defaults(path);
        defaults.set("BrimletMCPPort", 9123);
        defaults.set("BrimletOnboardingCompleted", true);
        defaults.removeObject("BrimletOnboardingCompleted");
    }
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.integerForKey("BrimletMCPPort"), 9123);
    EXPECT_FALSE(reopened.objectForKey("BrimletOnboardingCompleted"));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "nested"))
        EXPECT_EQ(entry.path().filename(), "defaults.json") << "no temporary file is left behind";
}

// A file that cannot be read as a JSON object, at launch or made so by hand
// while Brimlet runs, is set aside before the next write, never overwritten;
// the write starts from the settings read before.
TEST(UserDefaultsTests, SetsAnUnreadableFileAsideInsteadOfOverwritingIt) {
    struct Case {
        const char* name;
        const char* atLaunch;
        std::int64_t portAfter;
    };
    const Case cases[] = {
        {"unreadable at launch", "{ this is not json", 0},
        {"made unreadable while running", R"({"BrimletMCPPort": 9000})", 9000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryDirectory folder;
        std::string path = folder.file("defaults.json");
        writeFile(path, c.atLaunch);
        UserDefaults defaults(path);
        writeFile(path, "{ this is not json");
        EXPECT_EQ(readFile(path), "{ this is not json") << "reading alone changes nothing";
        defaults.set("BrimletLaunchAtLogin", true);
        bool keptAside = false;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().filename().string().rfind("defaults.json.unreadable-", 0) == 0) {
                keptAside = true;
                EXPECT_EQ(readFile(entry.path().string()), "{ this is not json");
            }
        }
        EXPECT_TRUE(keptAside);
        UserDefaults reopened(path);
        EXPECT_TRUE(reopened.boolForKey("BrimletLaunchAtLogin"));
        EXPECT_EQ(reopened.integerForKey("BrimletMCPPort"), c.portAfter);
    }
}

// What was changed by hand while Brimlet runs (a value changed, a key added,
// a key removed) stays through the next writes: each reads the file again and
// changes only its own key. The port Brimlet read at launch is not put back;
// the one on disk is what Brimlet answers from then on.
TEST(UserDefaultsTests, AWriteChangesOnlyItsKeyOnTheFileAsItIsNow) {
    testing::TemporaryDirectory folder;
    const std::string path = folder.file("defaults.json");
    writeFile(path, R"({"BrimletMCPPort": 8086, "BrimletLaunchAtLogin": true, "BrimletEnabledFeatures": ["calendar"]})");
    UserDefaults defaults(path);
    writeFile(path, R"({"BrimletMCPPort": 8087, "BrimletEnabledFeatures": ["calendar"], "Extra": {"kept": [1, "two"]}})");

    defaults.set("BrimletEnabledFeatures", std::vector<std::string>{"calendar", "music"});
    EXPECT_EQ(nlohmann::json::parse(readFile(path)), nlohmann::json::parse(R"({"BrimletMCPPort": 8087,
        "BrimletEnabledFeatures": ["calendar", "music"], "Extra": {"kept": [1, "two"]}})"));
    EXPECT_EQ(defaults.integerForKey("BrimletMCPPort"), 8087) << "answered from the file as the write read it";

    defaults.removeObject("BrimletOnboardingCompleted");
    defaults.set("BrimletOnboardingCompleted", true);
    EXPECT_EQ(nlohmann::json::parse(readFile(path)), nlohmann::json::parse(R"({"BrimletMCPPort": 8087,
        "BrimletEnabledFeatures": ["calendar", "music"], "Extra": {"kept": [1, "two"]},
        "BrimletOnboardingCompleted": true})"));
}

// A settings file that is a symbolic link (into a dotfiles repository) is
// written through the link: the file it leads to gets the change (an
// unreadable one is set aside beside it) and the link stays. A link that
// leads nowhere is not replaced and nothing is written.
TEST(UserDefaultsTests, WritesThroughASymbolicLinkToItsTarget) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;  // link, what it names
        const char* target;                                      // the file written, or none
        const char* before;                                      // its text before
    };
    const Case cases[] = {
        {"a relative link", {{"defaults.json", "dotfiles/defaults.json"}}, "dotfiles/defaults.json",
         R"({"BrimletMCPPort": 9000})"},
        {"a link to a link",
         {{"defaults.json", "chain.json"}, {"chain.json", "dotfiles/defaults.json"}},
         "dotfiles/defaults.json",
         R"({"BrimletMCPPort": 9000})"},
        {"a link to an unreadable file", {{"defaults.json", "dotfiles/defaults.json"}}, "dotfiles/defaults.json",
         "{ not json"},
        {"a link that leads nowhere", {{"defaults.json", "dotfiles/missing.json"}}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryDirectory folder;
        std::filesystem::create_directories(folder.path() / "dotfiles");
        for (const auto& [link, named] : c.links) std::filesystem::create_symlink(named, folder.path() / link);
        if (c.target) writeFile(folder.file(c.target), c.before);
        const std::string path = folder.file("defaults.json");

        UserDefaults(path).set("BrimletLaunchAtLogin", true);

        EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link stays a link";
        EXPECT_EQ(std::filesystem::read_symlink(path), c.links.front().second);
        if (!c.target) {
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        UserDefaults reopened(path);
        EXPECT_TRUE(reopened.boolForKey("BrimletLaunchAtLogin"));
        const bool readable = c.before[0] == '{' && c.before[1] == '"';
        EXPECT_EQ(reopened.integerForKey("BrimletMCPPort"), readable ? 9000 : 0);
        std::vector<std::string> beside;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "dotfiles"))
            beside.push_back(entry.path().filename().string());
        EXPECT_EQ(beside.size(), readable ? 1u : 2u) << "only the target, and the unreadable file set aside";
    }
}

}  // namespace
}  // namespace brimlet
