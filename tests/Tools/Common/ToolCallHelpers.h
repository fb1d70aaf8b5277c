#pragma once

#include <gtest/gtest.h>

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

}  // namespace brimlet::testing
