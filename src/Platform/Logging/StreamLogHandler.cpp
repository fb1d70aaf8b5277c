/*
 * Formats each record as one line: level, label, a colon, the composed text and a newline. It
 * hands the line to the shared log writer for stderr.
 */
#include "Platform/Logging/StreamLogHandler.h"

#include "Platform/Logging/LogWriter.h"

namespace brimlet {

void StreamLogHandler::log(LogLevel level, const std::string& message, const LogMetadata& metadata) {
    std::string line = std::string(toString(level)) + " " + label_ + ": " + composeText(message, metadata) + "\n";
    LogWriter::shared().write(LogRecord::stderrLine(std::move(line)));
}

}  // namespace brimlet
