#pragma once

#include <memory>

#include "Platform/Logging/MemoryLogSink.h"

namespace brimlet::testing {

// Routes every logger of the test process through OSLogHandler into one
// in-memory sink, so tests read what components logged.
class TestLogging {
public:
    static void install();
    static MemoryLogSink& sink();
};

}  // namespace brimlet::testing
