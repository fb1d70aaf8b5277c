#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Logging/LogEntry.h"

namespace brimlet {

// One finished record on its way to the log writer: either a whole stderr
// line (with its line feed) or an entry for the journal.
struct LogRecord {
    // What a queued record costs besides its texts, counted against the
    // writer's memory bound.
    static constexpr std::size_t overheadBytes = 64;

    std::string line;
    std::optional<LogEntry> journalEntry;

    static LogRecord stderrLine(std::string line) { return LogRecord{std::move(line), std::nullopt}; }
    static LogRecord journal(LogEntry entry) { return LogRecord{{}, std::move(entry)}; }

    std::size_t footprint() const {
        std::size_t bytes = overheadBytes + line.size();
        if (journalEntry) bytes += journalEntry->subsystem.size() + journalEntry->category.size() + journalEntry->text.size();
        return bytes;
    }
};

}  // namespace brimlet
