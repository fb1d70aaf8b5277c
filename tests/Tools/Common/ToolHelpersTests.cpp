/*
 * Checks the shared pieces a tool body uses. ToolArgumentReader reads typed values from a call's
 * arguments, ToolAnswer and ToolJSONAnswer turn a JSON value into a tool result, and ToolSchema
 * builds input schemas. The reader reports a value of the wrong kind as absent rather than
 * failing. Both answer builders turn a value that cannot be written as JSON into an error result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Tools/Common/ToolAnswer.h"
#include "Tools/Common/ToolArgumentReader.h"
#include "Tools/Common/ToolJSONAnswer.h"
#include "Tools/Common/ToolSchema.h"

namespace brimlet {
namespace {

TEST(ToolArgumentReaderTest, ValuesOfAnotherKindCountAsAbsent) {
    // Each getter takes only its own JSON kind. An integer is no string and a double is no
    // integer, but number takes both, and the text "true" is no boolean. strings keeps the text
    // elements and drops the 1.
    ToolArguments arguments = JSONObject{{"text", "a"},   {"number", 5.0},       {"integer", 5},
                                         {"flag", true}, {"flagText", "true"}, {"list", JSONArray{"a", 1, "b"}}};
    ToolArgumentReader reader(arguments);
    EXPECT_EQ(reader.string("text"), "a");
    EXPECT_FALSE(reader.string("integer"));
    EXPECT_EQ(reader.integer("integer"), 5);
    EXPECT_FALSE(reader.integer("number"));
    EXPECT_EQ(reader.number("number"), 5.0);
    EXPECT_EQ(reader.number("integer"), 5.0);  // a number of either kind
    EXPECT_FALSE(reader.number("text"));
    EXPECT_EQ(reader.boolean("flag"), true);
    EXPECT_FALSE(reader.boolean("flagText"));
    EXPECT_EQ(reader.strings("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(reader.strings("text"));
    EXPECT_FALSE(reader.string("missing"));
    EXPECT_FALSE(reader.isEmpty());
}

TEST(ToolArgumentReaderTest, AListWithoutOneTextElementIsMissingButAnEmptyListIsEmpty) {
    struct Case {
        JSONValue list;
        std::optional<std::vector<std::string>> read;
    };
    // strings gives no value when a non-empty list holds no text at all, but an empty list reads
    // as an empty vector, so a caller can tell "nothing usable" from "nothing given".
    const Case cases[] = {
        {JSONArray{1, 2}, std::nullopt},                             // every element of the wrong kind
        {JSONArray{nullptr, true, JSONObject{}}, std::nullopt},      // likewise
        {JSONArray{JSONArray{"a"}}, std::nullopt},                   // a nested list is no text
        {JSONArray{1, "a"}, std::vector<std::string>{"a"}},          // one text is enough
        {JSONArray{}, std::vector<std::string>{}},                   // nothing to drop
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        ToolArguments arguments = JSONObject{{"list", cases[index].list}};
        EXPECT_EQ(ToolArgumentReader(arguments).strings("list"), cases[index].read) << "case " << index;
    }
}

// A missing argument object and an empty one both count as empty, and reading from the missing one
// gives no value.
TEST(ToolArgumentReaderTest, AbsentAndEmptyArgumentsAreEmpty) {
    ToolArguments none;
    ToolArguments empty = JSONObject{};
    EXPECT_TRUE(ToolArgumentReader(none).isEmpty());
    EXPECT_TRUE(ToolArgumentReader(empty).isEmpty());
    EXPECT_FALSE(ToolArgumentReader(none).string("title"));
}

TEST(ToolAnswerTest, WritesHeadlineAndSortedPrettyJSONWithEscapedSlashes) {
    auto result = ToolAnswer::headlineWithJSON("Found 1 thing:", JSONObject{{"b", "x/y"}, {"a", 1}});
    EXPECT_FALSE(result.isError);
    // The headline is 14 characters, so the first 15 include the newline before the JSON. Keys
    // come out sorted, with a before b, slashes are escaped as \/ and the JSON spans several
    // lines.
    EXPECT_EQ(result.text.substr(0, 15), "Found 1 thing:\n");
    auto json = result.text.substr(15);
    EXPECT_LT(json.find("\"a\""), json.find("\"b\""));
    EXPECT_NE(json.find("x\\/y"), std::string::npos);
    EXPECT_NE(json.find('\n'), std::string::npos);
}

TEST(ToolAnswerTest, AFailureToWriteTheJSONIsAnError) {
    // NaN cannot be written as JSON. The headline form keeps its headline and appends the writer's
    // message, while ToolJSONAnswer gives only a fixed failure text.
    auto result = ToolAnswer::headlineWithJSON("Found 1 thing:", JSONObject{{"distance", std::nan("")}});
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.text.rfind("Found 1 thing:\nFailed to serialize JSON: ", 0), 0u) << result.text;
    EXPECT_EQ(ToolJSONAnswer::make(JSONObject{{"distance", std::nan("")}}),
              ToolResult::failure("Error formatting response"));
}

// One text that is not UTF-8 is no failure: it is answered with U+FFFD.
TEST(ToolAnswerTest, TextNotInUTF8IsAnsweredWithAReplacementCharacter) {
    const JSONValue value = JSONObject{{"title", std::string("caf\xe9")}, {"other", "kept"}};
    // The exact text pins the layout: two-space indentation, " : " between key and value, keys
    // sorted, and the other value kept unchanged.
    const std::string json = "{\n  \"other\" : \"kept\",\n  \"title\" : \"caf\xEF\xBF\xBD\"\n}";
    EXPECT_EQ(ToolAnswer::headlineWithJSON("Found 1 thing:", value), ToolResult::success("Found 1 thing:\n" + json));
    EXPECT_EQ(ToolJSONAnswer::make(value), ToolResult::success(json));
}

TEST(ToolSchemaTest, BuildsObjectSchemasWithRequiredOnlyWhenGiven) {
    JSONValue schema = ToolSchema::object({ToolSchema::property("title", "string", "Title")}, {"title"});
    EXPECT_EQ(*schema.find("type"), JSONValue("object"));
    EXPECT_EQ(*schema.find("required"), JSONValue(JSONArray{"title"}));
    EXPECT_EQ(*schema.find("properties")->find("title")->find("description"), JSONValue("Title"));
    JSONValue empty = ToolSchema::object({});
    EXPECT_EQ(*empty.find("properties"), JSONValue(JSONObject{}));
    // When no required list is given the key is left out rather than written as an empty array.
    EXPECT_EQ(empty.find("required"), nullptr);
}

}  // namespace
}  // namespace brimlet
