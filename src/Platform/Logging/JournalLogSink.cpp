/*
 * Decides once, when the shared sink is made, whether the journal socket exists, then hands each
 * entry to the writer as a journal record or a stderr line.
 */
#include "Platform/Logging/JournalLogSink.h"

#include <sys/stat.h>

namespace brimlet {
namespace {

bool journalSocketExists() {
    struct stat info {};
    // Only the socket's existence is checked, not whether it accepts.
    return ::stat("/run/systemd/journal/socket", &info) == 0;
}

}  // namespace

std::shared_ptr<JournalLogSink> JournalLogSink::shared() {
    static auto instance = std::make_shared<JournalLogSink>(LogWriter::shared(), journalSocketExists());
    return instance;
}

JournalLogSink::JournalLogSink(LogWriter& writer, bool journalReachable)
    : writer_(writer), journalReachable_(journalReachable) {}

void JournalLogSink::write(LogEntry entry) {
    if (journalReachable_) writer_.write(LogRecord::journal(std::move(entry)));
    else writer_.write(LogRecord::stderrLine(entry.stderrLine()));
}

}  // namespace brimlet
