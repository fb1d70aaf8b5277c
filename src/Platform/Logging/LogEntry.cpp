/*
 * Names the log types and formats an entry as one stderr line.
 */
#include "Platform/Logging/LogEntry.h"

namespace brimlet {

std::string_view toString(OSLogType type) {
    switch (type) {
    case OSLogType::debug: return "debug";
    case OSLogType::info: return "info";
    case OSLogType::defaultType: return "default";
    case OSLogType::error: return "error";
    case OSLogType::fault: return "fault";
    }
    // Reached only for a value outside the enumerators.
    return "info";
}

std::string LogEntry::stderrLine() const {
    std::string_view typeName = toString(type);
    std::string line;
    // 13 covers the fixed text: "brimlet[" 8, "] " 2, ": " 2 and the line feed 1.
    line.reserve(category.size() + typeName.size() + text.size() + 13);
    line.append("brimlet[").append(category).append("] ").append(typeName).append(": ").append(text).append("\n");
    return line;
}

}  // namespace brimlet
