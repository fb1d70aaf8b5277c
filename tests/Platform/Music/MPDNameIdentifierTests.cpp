#include <gtest/gtest.h>

#include "Platform/Music/MPDNameIdentifier.h"

namespace brimlet::testing {
namespace {

// Every name comes back whole from its identifier, and no two names share
// one: a name that is UTF-8 is its own identifier unless a "%" in it is
// followed by two hex digits.
TEST(MPDNameIdentifierTest, AnIdentifierGivesItsNameBackByteForByte) {
    const std::pair<std::string, std::string> cases[] = {
        {"Evening", "Evening"},
        {"Caf\xC3\xA9 \xF0\x9F\x8E\xB5", "Caf\xC3\xA9 \xF0\x9F\x8E\xB5"},
        {"List\xE9", "List%E9"},
        {"List%E9", "List%25E9"},
        {"List%e9", "List%25e9"},
        {"100% Mix", "100% Mix"},
        {"%", "%"},
        {"a%4", "a%4"},
        {"%\xE9", "%%E9"},
        {"%A\xE9", "%A%E9"},
        {"\xE2\x82", "%E2%82"},          // a sequence cut short
        {"\xC0\xAF", "%C0%AF"},          // an overlong one
        {"\xED\xA0\x80", "%ED%A0%80"},  // a surrogate
        {"\xF5\x80", "%F5%80"},
    };
    for (const auto& [name, identifier] : cases) {
        EXPECT_EQ(MPDNameIdentifier::of(name), identifier) << name;
        EXPECT_EQ(MPDNameIdentifier::name(identifier), name) << identifier;
    }
    // A name given as its own identifier finds it too, where no "%" in it is
    // followed by two hex digits.
    EXPECT_EQ(MPDNameIdentifier::name("100% Mix"), "100% Mix");
}

}  // namespace
}  // namespace brimlet::testing
