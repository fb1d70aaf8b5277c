#pragma once

#include <string_view>

#include "Platform/Logging/LogEntry.h"

namespace brimlet {

// Where the log writer puts finished records. Called from one thread at a time.
class LogOutput {
public:
    virtual ~LogOutput() = default;

    // Writes whole lines, all of them, to the error stream.
    virtual void writeText(std::string_view text) = 0;
    // Hands one entry to the journal; false when the journal did not take it.
    virtual bool sendToJournal(const LogEntry& entry) = 0;
};

}  // namespace brimlet
