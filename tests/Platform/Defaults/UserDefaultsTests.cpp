#include <filesystem>
#include <fstream>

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

TEST(UserDefaultsTests, SetsAnUnreadableFileAsideInsteadOfOverwritingIt) {
    testing::TemporaryDirectory folder;
    std::string path = folder.file("defaults.json");
    writeFile(path, "{ this is not json");
    UserDefaults defaults(path);
    EXPECT_EQ(defaults.count(), 0u);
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
    EXPECT_TRUE(UserDefaults(path).boolForKey("BrimletLaunchAtLogin"));
}

}  // namespace
}  // namespace brimlet
