#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Platform/JSON/JSONNesting.h"
#include "Platform/JSON/JSONValue.h"
#include "Platform/JSON/JSONWriteError.h"
#include "Platform/JSON/JSONWriter.h"

namespace brimlet::testing {
namespace {

// `depth` arrays, one inside the other, around `core`.
std::string nestedArrays(std::size_t depth, const std::string& core = "") {
    return std::string(depth, '[') + core + std::string(depth, ']');
}

TEST(JSONNesting, CountsArraysAndObjectsOutsideStrings) {
    struct Case {
        std::string text;
        std::size_t limit;
        bool within;
    };
    std::vector<Case> cases{
        {"1", 0, true},
        {"[]", 0, false},
        {"[]", 1, true},
        {"[[]]", 1, false},
        {R"({"a":[{"b":1}]})", 3, true},
        {R"({"a":[{"b":1}]})", 2, false},
        {"[1],[2],[3]", 1, true},                // siblings do not add up
        {R"(["[[[[", "{{{{"])", 1, true},       // brackets in strings do not count
        {R"(["\"[[[", 1])", 1, true},            // nor after an escaped quote
        {R"(["\\", [[1]]])", 2, false},          // an escaped backslash ends before the quote
        {"]]]][[", 2, true},                     // stray closers never go below zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JSONNesting::isWithinLimit(c.text, c.limit), c.within);
    }
    EXPECT_TRUE(JSONNesting::isWithinLimit(nestedArrays(128)));
    EXPECT_FALSE(JSONNesting::isWithinLimit(nestedArrays(129)));
}

TEST(JSONNesting, ParsingRefusesDeepNestingWithoutOverflowingTheStack) {
    for (std::size_t depth : {129, 10000, 100000}) {
        SCOPED_TRACE(depth);
        EXPECT_THROW(JSONValue::parse(nestedArrays(depth)), std::invalid_argument);
        EXPECT_THROW(JSONValue::parse(R"({"params":{"arguments":{"a":)" + nestedArrays(depth, "1") + "}}}"),
                     std::invalid_argument);
    }
    JSONValue deepest = JSONValue::parse(nestedArrays(128, "1"));
    EXPECT_EQ(deepest, JSONValue::parse(nestedArrays(128, "1")));
    EXPECT_EQ(deepest.description(), nestedArrays(128, "1"));
}

TEST(JSONNesting, ConversionAndWritingRefuseValuesNestedTooDeeply) {
    // Built without the text check, as code that makes values itself would.
    nlohmann::json deep = 1;
    for (int level = 0; level < 129; ++level) deep = nlohmann::json::array({std::move(deep)});
    EXPECT_THROW(JSONValue::fromJSON(deep), std::invalid_argument);
    EXPECT_THROW(JSONWriter::write(deep), JSONWriteError);
    EXPECT_NO_THROW(JSONValue::fromJSON(deep[0]));
    EXPECT_NO_THROW(JSONWriter::write(deep[0], {.prettyPrinted = false}));
}

}  // namespace
}  // namespace brimlet::testing
