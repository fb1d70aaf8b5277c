#pragma once

#include <string>

namespace brimlet {

// The system log's own record kinds.
enum class OSLogType { debug, info, defaultType, error, fault };

// One record as the system log receives it.
struct LogEntry {
    std::string subsystem;
    std::string category;
    OSLogType type;
    std::string text;
};

}  // namespace brimlet
