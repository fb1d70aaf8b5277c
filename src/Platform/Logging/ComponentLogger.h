#pragma once

#include <memory>
#include <string>

#include "Platform/Logging/LogHandler.h"

namespace brimlet {

// A logger made by label; its handler comes from the logging bootstrap at the
// moment the logger is made. Records below the handler's level are dropped.
class ComponentLogger {
public:
    explicit ComponentLogger(std::string label);
    ComponentLogger(const ComponentLogger& other);
    ComponentLogger& operator=(const ComponentLogger& other);
    ComponentLogger(ComponentLogger&&) noexcept = default;
    ComponentLogger& operator=(ComponentLogger&&) noexcept = default;

    const std::string& label() const { return label_; }
    bool isEnabled(LogLevel level) const;

    void log(LogLevel level, const std::string& message, const LogMetadata& metadata = {}) const;
    void trace(const std::string& message) const { log(LogLevel::trace, message); }
    void debug(const std::string& message) const { log(LogLevel::debug, message); }
    void info(const std::string& message) const { log(LogLevel::info, message); }
    void notice(const std::string& message) const { log(LogLevel::notice, message); }
    void warning(const std::string& message) const { log(LogLevel::warning, message); }
    void error(const std::string& message) const { log(LogLevel::error, message); }
    void critical(const std::string& message) const { log(LogLevel::critical, message); }

    LogHandler& handler() { return *handler_; }

private:
    std::string label_;
    std::unique_ptr<LogHandler> handler_;
};

}  // namespace brimlet
