/*
 * Checks that ComponentLogger::shared yields a logger that writes under its label with its prefix
 * in front, that debug is dropped, and that a copy keeps the prefix.
 */
#include <gtest/gtest.h>

#include "Platform/Logging/ComponentLogger.h"
#include "support/TestLogging.h"

namespace brimlet {
namespace {

TEST(ComponentLoggerTests, SharedLoggerIsOnePerLabelAndPrefixAndWritesUnderItsLabel) {
    auto& sink = testing::TestLogging::sink();
    sink.clear();
    const ComponentLogger& plain = ComponentLogger::shared<"SharedProbe">();
    EXPECT_EQ(plain.label(), "SharedProbe");

    plain.info("as written");
    const ComponentLogger& prefixed = ComponentLogger::shared<"SharedProbe", "📧 DEBUG: ">();
    prefixed.warning("after the prefix");
    prefixed.debug("dropped below info");
    ComponentLogger(prefixed).error("a copy keeps it");

    EXPECT_EQ(sink.texts("SharedProbe"),
              (std::vector<std::string>{"as written", "📧 DEBUG: after the prefix", "📧 DEBUG: a copy keeps it"}));
    EXPECT_TRUE(sink.texts("OtherProbe").empty());
}

}  // namespace
}  // namespace brimlet
