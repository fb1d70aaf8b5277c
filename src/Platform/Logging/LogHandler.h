#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Logging/LogLevel.h"
#include "Platform/Logging/LogMetadata.h"

namespace brimlet {

// Where the records of one logger go. A handler is owned by its logger.
class LogHandler {
public:
    virtual ~LogHandler() = default;

    virtual void log(LogLevel level, const std::string& message, const LogMetadata& metadata) = 0;

    virtual LogLevel logLevel() const = 0;
    virtual void setLogLevel(LogLevel level) = 0;
    virtual const LogMetadata& metadata() const = 0;
    virtual void setMetadata(LogMetadata metadata) = 0;
    virtual std::optional<std::string> metadataValue(const std::string& key) const = 0;
    virtual void setMetadataValue(const std::string& key, std::optional<std::string> value) = 0;

    virtual std::unique_ptr<LogHandler> clone() const = 0;
};

}  // namespace brimlet
