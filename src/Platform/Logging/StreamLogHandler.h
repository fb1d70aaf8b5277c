#pragma once

#include "Platform/Logging/BasicLogHandler.h"

namespace brimlet {

// The handler used before the logging bootstrap: one line per record on
// stderr, written by the log writer.
class StreamLogHandler : public BasicLogHandler {
public:
    explicit StreamLogHandler(std::string label) : label_(std::move(label)) {}

    void log(LogLevel level, const std::string& message, const LogMetadata& metadata) override;
    std::unique_ptr<LogHandler> clone() const override { return std::make_unique<StreamLogHandler>(*this); }

private:
    std::string label_;
};

}  // namespace brimlet
