/*
 * Checks ToolArgumentCheck::refusal, which compares a call's arguments with the declared types in
 * a tool's input schema and returns either no value or one refusal text. The first tests use one
 * schema with a property of each declared kind. The last test walks every tool in ToolCatalog and
 * feeds each property a value of the wrong kind, then one of the right kind. Only kinds are
 * judged: null values, absent arguments, undeclared names and values outside an enumeration all
 * pass.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Services/ToolCatalog.h"
#include "Tools/Common/ToolArgumentCheck.h"
#include "Tools/Common/ToolSchema.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// One schema holding every declared kind a tool uses.
JSONValue everyKind() {
    // "text" is marked required, yet a null or absent text passes below, so refusal does not
    // enforce required properties.
    return S::object({S::property("text", "string", "t"), S::property("count", "integer", "c"),
                      S::property("amount", "number", "a"), S::property("flag", "boolean", "f"),
                      S::array("list", "string", "l"), S::enumeration("mode", "string", "m", {"one", "two"})},
                     {"text"});
}

TEST(ToolArgumentCheckTest, EachDeclaredKindTakesItsOwnValuesAndRefusesOthersByName) {
    struct Case {
        const char* name;
        JSONValue value;
        std::optional<std::string> refusal;
    };
    // Refusals follow one pattern, "Invalid parameter: <name> must be <kind>, not <found kind>".
    // An integer counts as a number, but a floating-point value never counts as an integer. In an
    // array a bad element is named by its 1-based position, so {"a", 7} names item 2.
    const Case cases[] = {
        {"text", "a", std::nullopt},
        {"text", "", std::nullopt},
        {"text", 5, "Invalid parameter: text must be a string, not an integer"},
        {"text", JSONArray{"a"}, "Invalid parameter: text must be a string, not an array"},
        {"count", 48, std::nullopt},
        {"count", 48.0, "Invalid parameter: count must be an integer, not a floating-point number"},
        {"count", "5", "Invalid parameter: count must be an integer, not a string"},
        {"amount", 48, std::nullopt},  // a number argument takes either kind of JSON number
        {"amount", 48.5, std::nullopt},
        {"amount", "48", "Invalid parameter: amount must be a number, not a string"},
        {"flag", false, std::nullopt},
        {"flag", "true", "Invalid parameter: flag must be a boolean, not a string"},
        {"flag", 1, "Invalid parameter: flag must be a boolean, not an integer"},
        {"list", JSONArray{}, std::nullopt},
        {"list", JSONArray{"a", "b"}, std::nullopt},
        {"list", "a", "Invalid parameter: list must be an array of strings, not a string"},
        {"list", JSONObject{{"a", "b"}}, "Invalid parameter: list must be an array of strings, not an object"},
        {"list", JSONArray{"a", 7}, "Invalid parameter: list must be an array of strings, and its item 2 is an integer"},
        {"list", JSONArray{"a", nullptr}, "Invalid parameter: list must be an array of strings, and its item 2 is null"},
        {"mode", "three", std::nullopt},  // a value outside the enumeration is the body's to judge
        {"mode", 3, "Invalid parameter: mode must be a string, not an integer"},
        {"text", nullptr, std::nullopt},       // null is an argument not given: the body answers as today
        {"undeclared", 5, std::nullopt},       // arguments the schema does not declare are the body's
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolArgumentCheck::refusal(everyKind(), JSONObject{{c.name, c.value}}), c.refusal)
            << c.name << " = " << c.value.description();
    }
    // No arguments at all and an empty object both give no refusal.
    EXPECT_EQ(ToolArgumentCheck::refusal(everyKind(), std::nullopt), std::nullopt);
    EXPECT_EQ(ToolArgumentCheck::refusal(everyKind(), JSONObject{}), std::nullopt);
}

TEST(ToolArgumentCheckTest, EveryArgumentOfTheWrongKindIsNamedInOneRefusal) {
    JSONObject arguments{{"text", "fine"}, {"flag", "yes"}, {"list", "a@b.example"}};
    // With several bad arguments the heading turns plural and the reasons share one text, joined
    // by "; ". The valid text argument adds nothing.
    EXPECT_EQ(ToolArgumentCheck::refusal(everyKind(), arguments),
              "Invalid parameters: flag must be a boolean, not a string; list must be an array of strings, not a "
              "string");
}

// A value of another kind than the one each argument of each tool declares.
JSONValue wrongKindFor(const JSONValue& property) {
    // Enumerations declare type "string", so they get the integer 7 here. Integer, number and
    // boolean properties all get the string "7", which none of them accepts. Every property is
    // assumed to declare a string type.
    const std::string& type = *property.find("type")->stringValue();
    if (type == "string") return 7;
    if (type == "array") return JSONArray{"fine", 7};
    return "7";
}

JSONValue rightKindFor(const JSONValue& property) {
    const std::string& type = *property.find("type")->stringValue();
    if (type == "integer") return 7;
    if (type == "number") return 7;
    if (type == "boolean") return true;
    if (type == "array") return JSONArray{"fine"};
    // String and enumeration properties get "7", which lies outside any enumeration yet still
    // passes, because enumeration values are left to the tool body.
    return "7";
}

TEST(ToolArgumentCheckTest, EveryToolRefusesEachOfItsArgumentsOfTheWrongKindByName) {
    std::size_t checked = 0;
    for (const RegisteredTool& tool : ToolCatalog::tools()) {
        for (const auto& [name, property] : *tool.inputSchema.find("properties")->objectValue()) {
            auto refusal = ToolArgumentCheck::refusal(tool.inputSchema, JSONObject{{name, wrongKindFor(property)}});
            ASSERT_TRUE(refusal) << tool.name << " " << name;
            // rfind at position 0 is a prefix test: the refusal must start with the singular
            // heading and this argument's own name.
            EXPECT_EQ(refusal->rfind("Invalid parameter: " + name + " must be ", 0), 0u) << *refusal;
            EXPECT_EQ(ToolArgumentCheck::refusal(tool.inputSchema, JSONObject{{name, rightKindFor(property)}}),
                      std::nullopt)
                << tool.name << " " << name;
            ++checked;
        }
    }
    // Keeps the test from passing while checking nothing, as an empty catalogue or schemas without
    // properties would.
    EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace brimlet
