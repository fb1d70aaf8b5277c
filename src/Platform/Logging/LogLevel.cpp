/*
 * Gives each log level its lower-case name.
 */
#include "Platform/Logging/LogLevel.h"

namespace brimlet {

std::string_view toString(LogLevel level) {
    switch (level) {
    case LogLevel::trace: return "trace";
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::notice: return "notice";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
    case LogLevel::critical: return "critical";
    }
    // A value outside the enumerators falls back to "info".
    return "info";
}

}  // namespace brimlet
