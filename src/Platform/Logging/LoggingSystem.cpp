/*
 * Holds the process-wide handler factory, settable once by bootstrap; makeHandler uses it, or a
 * StreamLogHandler when none is set, and both flushes go to the shared log writer.
 */
#include "Platform/Logging/LoggingSystem.h"

#include <mutex>

#include "Platform/Logging/LogWriter.h"
#include "Platform/Logging/StreamLogHandler.h"

namespace brimlet {
namespace {

struct FactoryState {
    std::mutex mutex;
    bool bootstrapped = false;
    LoggingSystem::Factory factory;
};

FactoryState& state() {
    static FactoryState instance;
    return instance;
}

}  // namespace

bool LoggingSystem::bootstrap(Factory factory) {
    auto& current = state();
    std::lock_guard lock(current.mutex);
    // A second bootstrap is refused and the first factory stays.
    if (current.bootstrapped) return false;
    current.bootstrapped = true;
    current.factory = std::move(factory);
    return true;
}

std::unique_ptr<LogHandler> LoggingSystem::makeHandler(const std::string& label) {
    auto& current = state();
    Factory factory;
    {
        std::lock_guard lock(current.mutex);
        // The factory is copied under the lock and called outside it, so a factory that itself
        // makes loggers does not deadlock on this mutex.
        factory = current.factory;
    }
    if (factory) return factory(label);
    return std::make_unique<StreamLogHandler>(label);
}

void LoggingSystem::flush() { LogWriter::shared().flush(); }

bool LoggingSystem::flushBeforeExit() { return LogWriter::shared().flush(LogWriter::exitWait); }

}  // namespace brimlet
