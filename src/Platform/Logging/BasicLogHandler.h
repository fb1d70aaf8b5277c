#pragma once

#include "Platform/Logging/LogHandler.h"

namespace brimlet {

// Level and metadata bookkeeping shared by the concrete handlers, and the one
// rule for turning a record into text: the message, then " key=value" pairs of
// the handler's metadata merged with the record's (the record's value wins).
class BasicLogHandler : public LogHandler {
public:
    LogLevel logLevel() const override { return logLevel_; }
    void setLogLevel(LogLevel level) override { logLevel_ = level; }
    const LogMetadata& metadata() const override { return metadata_; }
    void setMetadata(LogMetadata metadata) override { metadata_ = std::move(metadata); }
    std::optional<std::string> metadataValue(const std::string& key) const override;
    void setMetadataValue(const std::string& key, std::optional<std::string> value) override;

protected:
    std::string composeText(const std::string& message, const LogMetadata& recordMetadata) const;

private:
    LogLevel logLevel_ = LogLevel::info;
    LogMetadata metadata_;
};

}  // namespace brimlet
