#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Logging/LogSink.h"

namespace brimlet {

// Keeps records in memory, for tests that read what a component logged.
class MemoryLogSink : public LogSink {
public:
    void write(LogEntry entry) override;

    std::vector<LogEntry> entries() const;
    std::vector<std::string> texts(const std::string& category) const;
    bool contains(const std::string& text) const;
    bool containsPrefix(const std::string& prefix) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace brimlet
