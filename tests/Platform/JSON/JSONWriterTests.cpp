/*
 * Tests that JSONWriter::write turns nlohmann values into text and that JSONValue keeps kinds
 * apart. For the writer it checks pretty and compact layout, slash escaping, numbers by kind,
 * string escaping, and the refusal of non-finite numbers with JSONWriteError. It also checks that
 * ill-formed UTF-8 is replaced rather than failing the write. Each test builds its own value, so
 * no state is shared.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/JSON/JSONValue.h"
#include "Platform/JSON/JSONWriteError.h"
#include "Platform/JSON/JSONWriter.h"

namespace brimlet {
namespace {

TEST(JSONWriterTests, PrettyPrintsWithSortedKeysAtEveryLevel) {
    nlohmann::json value = {{"zeta", 1}, {"alpha", {{"y", true}, {"b", nullptr}}}, {"list", {1, "two"}}};
    // Pretty form writes " : " between key and value, indents two spaces per level, and puts each
    // member on its own line.
    EXPECT_EQ(JSONWriter::write(value),
              "{\n"
              "  \"alpha\" : {\n"
              "    \"b\" : null,\n"
              "    \"y\" : true\n"
              "  },\n"
              "  \"list\" : [\n"
              "    1,\n"
              "    \"two\"\n"
              "  ],\n"
              "  \"zeta\" : 1\n"
              "}");
}

TEST(JSONWriterTests, EscapesSlashesUnlessAskedNotTo) {
    nlohmann::json value = {{"url", "http://localhost:8086/mcp"}};
    // Compact form has no spaces, and by default each '/' is written as "\/".
    EXPECT_EQ(JSONWriter::write(value, {.prettyPrinted = false}), R"({"url":"http:\/\/localhost:8086\/mcp"})");
    EXPECT_EQ(JSONWriter::write(value, {.prettyPrinted = false, .escapeSlashes = false}),
              R"({"url":"http://localhost:8086/mcp"})");
}

TEST(JSONWriterTests, WritesNumbersByKind) {
    struct Case {
        nlohmann::json value;
        const char* text;
    };
    // 48.0 is a double whose text has no fraction; exponents carry a sign and at least two digits.
    const Case cases[] = {
        {48, "48"}, {48.0, "48"}, {-3, "-3"}, {0.1, "0.1"}, {2.5e-7, "2.5e-07"}, {1e300, "1e+300"},
    };
    for (const auto& c : cases) EXPECT_EQ(JSONWriter::write(c.value, {.prettyPrinted = false}), c.text) << c.text;
}

TEST(JSONWriterTests, EscapesControlCharactersAndKeepsUnicode) {
    nlohmann::json value = "a\"b\\c\nd\x01 é ✅";
    EXPECT_EQ(JSONWriter::write(value, {.prettyPrinted = false}), "\"a\\\"b\\\\c\\nd\\u0001 é ✅\"");
}

TEST(JSONWriterTests, RefusesNumbersJSONCannotHold) {
    EXPECT_THROW(JSONWriter::write(nlohmann::json(std::numeric_limits<double>::infinity())), JSONWriteError);
    EXPECT_THROW(JSONWriter::write(nlohmann::json(std::nan(""))), JSONWriteError);
    // A NaN still fails the whole value even when a sibling string holds ill-formed bytes that
    // would otherwise only be replaced.
    EXPECT_THROW(JSONWriter::write(nlohmann::json{{"title", "Caf\xe9"}, {"n", std::nan("")}}), JSONWriteError);
}

// Text that is not UTF-8 (a database's, a script's or a file's bytes) is
// written with each ill-formed sequence as U+FFFD, in values and keys alike,
// so one item's bytes never fail a whole answer; well-formed text is kept.
TEST(JSONWriterTests, WritesEachIllFormedSequenceAsAReplacementCharacter) {
    // UTF-8 encoding of U+FFFD.
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        nlohmann::json value;
        std::string text;
    };
    // Traced: C3 lacks a continuation byte, so it becomes one replacement and '(' is kept. A cut
    // three-byte tail gives one replacement. The surrogate gives three, one per byte, and the
    // overlong pair gives two. A complete four-byte character is kept, and keys are repaired too.
    const Case cases[] = {
        {"Caf\xe9", "\"Caf" + r + "\""},
        {"\xC3\x28/", "\"" + r + "(\\/\""},
        {"cut \xE2\x82", "\"cut " + r + "\""},
        {"\xED\xA0\x80 surrogate", "\"" + r + r + r + " surrogate\""},
        {"\xC0\xAF overlong", "\"" + r + r + " overlong\""},
        {"\xF0\x9F\x98\x80 \xF0\x9F\x98", "\"\xF0\x9F\x98\x80 " + r + "\""},
        {nlohmann::json{{"B\xfcro", nlohmann::json::array({"ok", "Men\xfc"})}},
         "{\"B" + r + "ro\":[\"ok\",\"Men" + r + "\"]}"},
    };
    for (const auto& c : cases) EXPECT_EQ(JSONWriter::write(c.value, {.prettyPrinted = false}), c.text) << c.text;
}

TEST(JSONWriterTests, EmptyContainersStayOnOneLine) {
    // Empty containers print as [] and {} even in pretty form.
    EXPECT_EQ(JSONWriter::write(nlohmann::json{{"a", nlohmann::json::array()}, {"b", nlohmann::json::object()}}),
              "{\n  \"a\" : [],\n  \"b\" : {}\n}");
}

TEST(JSONValueTests, KeepsIntegersApartFromDoubles) {
    JSONValue parsed = JSONValue::parse(R"({"i": 48, "d": 48.0, "s": "48", "b": true, "n": null})");
    EXPECT_EQ(parsed.find("i")->intValue(), 48);
    // Accessors for another kind return empty; no conversion happens between int and double.
    EXPECT_FALSE(parsed.find("i")->doubleValue());
    EXPECT_EQ(parsed.find("d")->doubleValue(), 48.0);
    EXPECT_FALSE(parsed.find("d")->intValue());
    EXPECT_FALSE(parsed.find("s")->intValue());
    EXPECT_EQ(*parsed.find("s")->stringValue(), "48");
    EXPECT_EQ(parsed.find("b")->boolValue(), true);
    EXPECT_FALSE(parsed.find("b")->intValue());
    EXPECT_TRUE(parsed.find("n")->isNull());
    EXPECT_EQ(parsed.find("missing"), nullptr);
    // Equality compares kind as well as value.
    EXPECT_NE(JSONValue(1), JSONValue(1.0));
    EXPECT_NE(JSONValue(1), JSONValue("1"));
    EXPECT_EQ(JSONValue::parse(R"([1, {"a": "b"}])"), JSONValue(JSONArray{1, JSONObject{{"a", "b"}}}));
    EXPECT_THROW(JSONValue::parse("{nope"), std::invalid_argument);
}

}  // namespace
}  // namespace brimlet
