#pragma once

#include <memory>

#include "Platform/Logging/LogSink.h"

namespace brimlet {

// Writes records to the systemd journal under the identifier "brimlet", with
// the subsystem and category as fields of their own; falls back to stderr when
// no journal is reachable.
class JournalLogSink : public LogSink {
public:
    static std::shared_ptr<JournalLogSink> shared();
    void write(const LogEntry& entry) override;

private:
    JournalLogSink();
    bool journalReachable_;
};

}  // namespace brimlet
