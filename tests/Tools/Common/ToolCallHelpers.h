#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/JSON/JSONValue.h"
#include "Tools/Common/ToolArguments.h"
#include "Tools/Common/ToolResult.h"

namespace brimlet::testing {

// A call's arguments from an object literal.
inline ToolArguments args(JSONObject object) { return object; }

// The JSON of an answer that must not carry the error flag.
inline JSONValue parsedAnswer(const ToolResult& result) {
    EXPECT_FALSE(result.isError) << result.text;
    return JSONValue::parse(result.text);
}

// Every text an answer's JSON holds (the string values at every level, in
// order), so a row can name what it must show without restating the whole
// shape; nothing when the answer is a failure or not JSON.
inline void appendTexts(const JSONValue& value, std::vector<std::string>& texts) {
    if (const auto* text = value.stringValue()) texts.push_back(*text);
    if (const auto* array = value.arrayValue())
        for (const auto& element : *array) appendTexts(element, texts);
    if (const auto* object = value.objectValue())
        for (const auto& [key, member] : *object) appendTexts(member, texts);
}

inline std::vector<std::string> answerTexts(const ToolResult& result) {
    std::vector<std::string> texts;
    if (result.isError) return texts;
    try {
        appendTexts(JSONValue::parse(result.text), texts);
    } catch (const std::invalid_argument&) {
    }
    return texts;
}

// A call that must answer without the error flag and show each of `shown`
// among its answer's texts (others may come too).
struct ShownTextsRow {
    const char* call;
    std::function<ToolResult()> run;
    std::vector<std::string> shown;
};

inline void expectShownTexts(const std::vector<ShownTextsRow>& rows) {
    for (const auto& row : rows) {
        const ToolResult result = row.run();
        EXPECT_FALSE(result.isError) << row.call << ": " << result.text;
        EXPECT_THAT(answerTexts(result), ::testing::IsSupersetOf(row.shown)) << row.call;
    }
}

}  // namespace brimlet::testing
