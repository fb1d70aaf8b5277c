#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// The system log's own record kinds.
enum class OSLogType { debug, info, defaultType, error, fault };

std::string_view toString(OSLogType type);

// One record as the system log receives it.
struct LogEntry {
    std::string subsystem;
    std::string category;
    OSLogType type;
    std::string text;

    // The entry as one stderr line, for where no journal takes it:
    // "brimlet[category] type: text" and a line feed.
    std::string stderrLine() const;
};

}  // namespace brimlet
