#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/JSON/JSONElements.h"

namespace brimlet::testing {
namespace {

TEST(JSONElements, CountsValuesAndMemberNamesOutsideStrings) {
    struct Case {
        std::string text;
        std::size_t elements;
    };
    std::vector<Case> cases{
        {"", 0},
        {"1", 1},
        {"-12.5e+3", 1},                      // one number, however many characters
        {"[]", 1},
        {"[{},{},{}]", 4},
        {"[true,false,null]", 4},
        {"[ 1 , 22 ,\n333 ]", 4},
        {R"({"a":1,"b":"two"})", 5},          // member names count
        {R"({"a":{"b":[1,2]}})", 7},
        {R"(["[{1,2}]", "t\"f,n"])", 3},      // nothing inside strings counts
        {R"(["\\", 1])", 3},                   // an escaped backslash ends before the quote
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JSONElements::count(c.text), c.elements);
    }
}

}  // namespace
}  // namespace brimlet::testing
