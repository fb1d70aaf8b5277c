#include "Platform/Logging/JournalLogSink.h"

#include <syslog.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include <systemd/sd-journal.h>

namespace brimlet {
namespace {

int priorityFor(OSLogType type) {
    switch (type) {
    case OSLogType::debug: return LOG_DEBUG;
    case OSLogType::info: return LOG_INFO;
    case OSLogType::defaultType: return LOG_NOTICE;
    case OSLogType::error: return LOG_ERR;
    case OSLogType::fault: return LOG_CRIT;
    }
    return LOG_INFO;
}

const char* typeName(OSLogType type) {
    switch (type) {
    case OSLogType::debug: return "debug";
    case OSLogType::info: return "info";
    case OSLogType::defaultType: return "default";
    case OSLogType::error: return "error";
    case OSLogType::fault: return "fault";
    }
    return "info";
}

void writeToStderr(const LogEntry& entry) {
    std::string line = "brimlet[" + entry.category + "] " + typeName(entry.type) + ": " + entry.text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

std::shared_ptr<JournalLogSink> JournalLogSink::shared() {
    static std::shared_ptr<JournalLogSink> instance(new JournalLogSink());
    return instance;
}

JournalLogSink::JournalLogSink() {
    struct stat info {};
    journalReachable_ = ::stat("/run/systemd/journal/socket", &info) == 0;
}

void JournalLogSink::write(const LogEntry& entry) {
    if (journalReachable_) {
        // The text goes in as an argument of "%s": a "%" in it is never a directive.
        int result = sd_journal_send("MESSAGE=%s", entry.text.c_str(),
                                     "PRIORITY=%d", priorityFor(entry.type),
                                     "SYSLOG_IDENTIFIER=%s", "brimlet",
                                     "BRIMLET_SUBSYSTEM=%s", entry.subsystem.c_str(),
                                     "BRIMLET_CATEGORY=%s", entry.category.c_str(),
                                     "BRIMLET_LOG_TYPE=%s", typeName(entry.type),
                                     nullptr);
        if (result >= 0) return;
    }
    writeToStderr(entry);
}

}  // namespace brimlet
