#include <gtest/gtest.h>

#include <string>

#include "Platform/Foundation/UTF8.h"

namespace brimlet::testing {
namespace {

// Each ill-formed part becomes one U+FFFD: a byte of another encoding, a
// sequence cut short (however much of it was there), and each byte of an
// overlong form or a surrogate, which no well-formed sequence begins with.
TEST(UTF8Test, IllFormedPartsAreReplacedOnceEach) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string text;
        std::string valid;
    };
    const Case cases[] = {
        {"M\xFCnchen", "M" + r + "nchen"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xE2\x82", r},
        {"\xE2\x82x", r + "x"},
        {"\xF0\x9F\x98", r},
        {"\xF0\x9F\x98\xF0\x9F\x98\x80", r + "\xF0\x9F\x98\x80"},
        {"\xC0\xAF", r + r},
        {"\xED\xA0\x80", r + r + r},
        {"\xF4\x90\x80\x80", r + r + r + r},
        {"\x80\xBF", r + r},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withValidUTF8(c.text), c.valid) << c.text;
        EXPECT_TRUE(isValidUTF8(withValidUTF8(c.text)));
        EXPECT_EQ(isValidUTF8(c.text), c.text == c.valid);
    }
}

}  // namespace
}  // namespace brimlet::testing
