/*
 * Checks how OSLogHandler builds entry text from a message and metadata, how it maps log levels to
 * log types, and that ComponentLogger drops levels below info.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Logging/MemoryLogSink.h"
#include "Platform/Logging/OSLogHandler.h"
#include "support/TestLogging.h"

namespace brimlet {
namespace {

TEST(OSLogHandlerTests, WritesMessageAndMergedMetadata) {
    auto sink = std::make_shared<MemoryLogSink>();
    OSLogHandler handler("Component", sink);
    handler.log(LogLevel::info, "plain", {});
    handler.log(LogLevel::info, "with", {{"a", "1"}});
    handler.setMetadataValue("a", "handler");
    handler.setMetadataValue("b", "2");
    // Handler and call metadata are merged; for the shared key "a" the call's value wins, giving
    // "a=call b=2".
    handler.log(LogLevel::info, "merged", {{"a", "call"}});
    auto entries = sink->entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "plain");
    EXPECT_EQ(entries[1].text, "with a=1");
    EXPECT_EQ(entries[2].text, "merged a=call b=2");
    EXPECT_EQ(entries[0].subsystem, "app.zub.brimlet");
    EXPECT_EQ(entries[0].category, "Component");
}

TEST(OSLogHandlerTests, MapsLevelsToLogTypes) {
    struct Case {
        LogLevel level;
        OSLogType type;
    };
    // Levels fold onto fewer types: trace and debug share debug, info and notice share info, and
    // warning maps to defaultType.
    const Case cases[] = {
        {LogLevel::trace, OSLogType::debug},  {LogLevel::debug, OSLogType::debug},
        {LogLevel::info, OSLogType::info},    {LogLevel::notice, OSLogType::info},
        {LogLevel::warning, OSLogType::defaultType}, {LogLevel::error, OSLogType::error},
        {LogLevel::critical, OSLogType::fault},
    };
    for (const auto& c : cases) EXPECT_EQ(OSLogHandler::logType(c.level), c.type);
}

TEST(OSLogHandlerTests, LoggersDropRecordsBelowInfoAndKeepPercentSigns) {
    auto& sink = testing::TestLogging::sink();
    sink.clear();
    ComponentLogger logger("LevelProbe");
    logger.debug("hidden");
    logger.trace("hidden too");
    // Format-like sequences are kept as literal text, not expanded.
    logger.notice("100% %{public}@ %s");
    auto texts = sink.texts("LevelProbe");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "100% %{public}@ %s");
}

}  // namespace
}  // namespace brimlet
