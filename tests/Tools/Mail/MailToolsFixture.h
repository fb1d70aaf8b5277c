#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Tools/Mail/MailTools.h"
#include "support/ScriptDouble.h"

namespace brimlet::testing {

// The mail tool group with the osascript double playing Mail and System
// Events: replies are set per test, and the scripts the tools sent are read
// back from the double.
class MailToolsFixture : public ::testing::Test {
protected:
    static ToolArguments args(JSONObject members) { return ToolArguments(std::move(members)); }
    static nlohmann::json parsed(const ToolResult& result) { return nlohmann::json::parse(result.text); }

    ScriptDouble double_;
    MailTools tools_;
};

}  // namespace brimlet::testing
