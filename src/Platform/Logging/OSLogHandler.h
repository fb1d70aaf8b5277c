#pragma once

#include <memory>
#include <string>

#include "Platform/Logging/BasicLogHandler.h"
#include "Platform/Logging/LogEntry.h"
#include "Platform/Logging/LogSink.h"

namespace brimlet {

// Writes every record to the system log under the subsystem "app.zub.brimlet"
// with the logger's label as category, at level info and above.
class OSLogHandler : public BasicLogHandler {
public:
    static constexpr const char* subsystem = "app.zub.brimlet";

    explicit OSLogHandler(std::string label);
    OSLogHandler(std::string label, std::shared_ptr<LogSink> sink);

    void log(LogLevel level, const std::string& message, const LogMetadata& metadata) override;
    std::unique_ptr<LogHandler> clone() const override { return std::make_unique<OSLogHandler>(*this); }

    static OSLogType logType(LogLevel level);

private:
    std::string category_;
    std::shared_ptr<LogSink> osLog_;
};

}  // namespace brimlet
