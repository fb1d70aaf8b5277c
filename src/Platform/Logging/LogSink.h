#pragma once

#include "Platform/Logging/LogEntry.h"

namespace brimlet {

// Destination of finished records; shared by every handler that writes to it,
// so implementations accept concurrent writers.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogEntry entry) = 0;
};

}  // namespace brimlet
