#pragma once

#include <memory>

#include "Platform/Logging/LogSink.h"
#include "Platform/Logging/LogWriter.h"

namespace brimlet {

// Sends records to the systemd journal through the log writer; where no
// journal is reachable, they go to stderr as "brimlet[category] type: text"
// lines, also through the writer. The caller's thread only builds the record.
class JournalLogSink : public LogSink {
public:
    static std::shared_ptr<JournalLogSink> shared();

    JournalLogSink(LogWriter& writer, bool journalReachable);
    void write(LogEntry entry) override;

private:
    LogWriter& writer_;
    bool journalReachable_;
};

}  // namespace brimlet
