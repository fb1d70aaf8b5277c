#include <gtest/gtest.h>

#include "Platform/Foundation/UnicodeCase.h"

namespace brimlet::testing {
namespace {

TEST(UnicodeCaseTest, LowercasesEveryScriptAndKeepsOtherBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"Mira HOLT", "mira holt"}, {"ÄRGER Über", "ärger über"}, {"ΣΟΦΙΑ", "σοφια"},
        {"ЖЕНЯ", "женя"},           {"+1 (555) 010", "+1 (555) 010"}, {"😀 A", "😀 a"},
        {"bad \xff byte A", "bad \xff byte a"}, {"", ""},
        // Overlong forms are not UTF-8: they stay as they are rather than being shortened.
        {"\xc0\x80 \xe0\x81\x81 \xc1\x81", "\xc0\x80 \xe0\x81\x81 \xc1\x81"},
    };
    for (const auto& [text, lower] : cases) EXPECT_EQ(UnicodeCase::lowercased(text), lower) << text;
}

}  // namespace
}  // namespace brimlet::testing
