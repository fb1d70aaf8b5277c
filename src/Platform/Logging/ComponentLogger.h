#pragma once

#include <memory>
#include <string>

#include "Platform/Logging/LogHandler.h"
#include "Platform/Logging/LoggerLabel.h"

namespace brimlet {

// A logger made by label; its handler comes from the logging bootstrap at the
// moment the logger is made. Records below the handler's level are dropped.
// A logger made with a line prefix puts it before every message it writes.
class ComponentLogger {
public:
    explicit ComponentLogger(std::string label, std::string linePrefix = {});
    ComponentLogger(const ComponentLogger& other);
    ComponentLogger& operator=(const ComponentLogger& other);
    ComponentLogger(ComponentLogger&&) noexcept = default;
    ComponentLogger& operator=(ComponentLogger&&) noexcept = default;

    // A component's one logger: made on first use, with the handler the
    // bootstrap gives then, and kept until the process ends. Every use with
    // the same label and prefix, in any file, reaches the same logger.
    template <LoggerLabel label, LoggerLabel linePrefix = "">
    static const ComponentLogger& shared() {
        static const ComponentLogger logger(label.characters, linePrefix.characters);
        return logger;
    }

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
    std::string linePrefix_;
    std::unique_ptr<LogHandler> handler_;
};

}  // namespace brimlet
