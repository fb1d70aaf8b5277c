#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Logging/LogHandler.h"

namespace brimlet {

// The facade's process-wide handler factory. `bootstrap` takes effect once per
// process; later calls are ignored and answer false. `flush` returns once every
// record logged before it has reached stderr or the journal (records are
// written by one writer thread; the process flushes them by itself at exit).
class LoggingSystem {
public:
    using Factory = std::function<std::unique_ptr<LogHandler>(const std::string& label)>;

    static bool bootstrap(Factory factory);
    static std::unique_ptr<LogHandler> makeHandler(const std::string& label);
    static void flush();
    // Flushes as `flush` does, but waits at most a second (stderr may be a
    // pipe nobody reads): false when records were still unwritten then.
    static bool flushBeforeExit();
};

}  // namespace brimlet
