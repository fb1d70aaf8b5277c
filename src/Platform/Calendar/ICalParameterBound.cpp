/*
 * Counts a content line's parameters for the read gate, and logs how many crowded lines a file was
 * read without.
 */
#include "Platform/Calendar/ICalParameterBound.h"

#include <string>

#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

bool ICalParameterBound::exceeds(std::string_view line) {
    std::size_t parameters = 0;
    bool quoted = false;
    // The scan stops at the first ":" outside quotes, so semicolons in the value never count. It
    // returns as soon as the 101st ";" is seen: a line with 100 before its value passes, and one
    // with 101 does not. A ":" inside a quoted parameter value, as in "mailto:", does not end the
    // scan.
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (quoted) continue;
        else if (c == ':') return false;
        else if (c == ';' && ++parameters > maximumParameters) return true;
    }
    return false;
}

void ICalParameterBound::noteLeftOut(const std::filesystem::path& file, std::size_t lines) {
    ComponentLogger::shared<"CalendarStore">().warning(
        "⚠️ Calendar file read without " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
        " of more than " + std::to_string(maximumParameters) + " parameters: " + file.string());
}

}  // namespace brimlet
