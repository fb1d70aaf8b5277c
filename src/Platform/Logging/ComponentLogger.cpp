/*
 * Wraps a handler from LoggingSystem; a copy clones the handler, so each copy has its own level
 * and metadata, and log filters by that level before adding the prefix.
 */
#include "Platform/Logging/ComponentLogger.h"

#include "Platform/Logging/LoggingSystem.h"

namespace brimlet {

ComponentLogger::ComponentLogger(std::string label, std::string linePrefix)
    : label_(std::move(label)), linePrefix_(std::move(linePrefix)), handler_(LoggingSystem::makeHandler(label_)) {}

ComponentLogger::ComponentLogger(const ComponentLogger& other)
    : label_(other.label_), linePrefix_(other.linePrefix_), handler_(other.handler_->clone()) {}

ComponentLogger& ComponentLogger::operator=(const ComponentLogger& other) {
    if (this != &other) {
        label_ = other.label_;
        linePrefix_ = other.linePrefix_;
        handler_ = other.handler_->clone();
    }
    return *this;
}

bool ComponentLogger::isEnabled(LogLevel level) const { return level >= handler_->logLevel(); }

void ComponentLogger::log(LogLevel level, const std::string& message, const LogMetadata& metadata) const {
    if (!isEnabled(level)) return;
    handler_->log(level, linePrefix_.empty() ? message : linePrefix_ + message, metadata);
}

}  // namespace brimlet
