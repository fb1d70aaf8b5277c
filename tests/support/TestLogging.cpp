/*
 * Keeps one process-wide memory sink and makes the logging system build every labelled handler as
 * an OSLogHandler writing into it.
 */
#include "support/TestLogging.h"

#include "Platform/Logging/LoggingSystem.h"
#include "Platform/Logging/OSLogHandler.h"

namespace brimlet::testing {
namespace {

std::shared_ptr<MemoryLogSink> sharedSink() {
    // A function-local static is created on first call, so install and sink share one instance.
    static auto instance = std::make_shared<MemoryLogSink>();
    return instance;
}

}  // namespace

void TestLogging::install() {
    auto sink = sharedSink();
    LoggingSystem::bootstrap([sink](const std::string& label) { return std::make_unique<OSLogHandler>(label, sink); });
}

MemoryLogSink& TestLogging::sink() { return *sharedSink(); }

}  // namespace brimlet::testing
