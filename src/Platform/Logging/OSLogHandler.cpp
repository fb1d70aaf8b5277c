/*
 * Turns each record into a LogEntry and hands it to a sink, by default the shared journal sink.
 * The entry carries the fixed subsystem, the label as category, a type mapped from the level, and
 * the message and metadata composed into one text.
 */
#include "Platform/Logging/OSLogHandler.h"

#include "Platform/Logging/JournalLogSink.h"

namespace brimlet {

OSLogHandler::OSLogHandler(std::string label) : OSLogHandler(std::move(label), JournalLogSink::shared()) {}

OSLogHandler::OSLogHandler(std::string label, std::shared_ptr<LogSink> sink)
    : category_(std::move(label)), osLog_(std::move(sink)) {}

// trace and debug map to debug, info and notice to info, warning to defaultType, error to error,
// and critical to fault.
OSLogType OSLogHandler::logType(LogLevel level) {
    switch (level) {
    case LogLevel::trace:
    case LogLevel::debug: return OSLogType::debug;
    case LogLevel::info:
    case LogLevel::notice: return OSLogType::info;
    case LogLevel::warning: return OSLogType::defaultType;
    case LogLevel::error: return OSLogType::error;
    case LogLevel::critical: return OSLogType::fault;
    }
    // Reached only for a value outside the enumerators, which is then logged as info.
    return OSLogType::info;
}

void OSLogHandler::log(LogLevel level, const std::string& message, const LogMetadata& metadata) {
    osLog_->write(LogEntry{subsystem, category_, logType(level), composeText(message, metadata)});
}

}  // namespace brimlet
