#include "Platform/Logging/StreamLogHandler.h"

#include <cstdio>

namespace brimlet {

void StreamLogHandler::log(LogLevel level, const std::string& message, const LogMetadata& metadata) {
    std::string line = std::string(toString(level)) + " " + label_ + ": " + composeText(message, metadata) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace brimlet
