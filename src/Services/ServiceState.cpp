/*
 * Renders a service state as text: the bare case name, or for an error the message as an escaped,
 * double-quoted literal inside error(...).
 */
#include "Services/ServiceState.h"

#include <cstdio>

namespace brimlet {
namespace {

std::string quotedLiteral(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escape[12];
                std::snprintf(escape, sizeof escape, "\\u{%x}", c);
                quoted += escape;
            } else {
                quoted += static_cast<char>(c);
            }
        }
    }
    return quoted + "\"";
}

}  // namespace

std::string ServiceState::description() const {
    switch (case_) {
    case Case::stopped: return "stopped";
    case Case::starting: return "starting";
    case Case::running: return "running";
    case Case::stopping: return "stopping";
    case Case::error: return "error(" + quotedLiteral(message_) + ")";
    }
    // Reached only for a case value outside the enum, which then reads as stopped.
    return "stopped";
}

}  // namespace brimlet
