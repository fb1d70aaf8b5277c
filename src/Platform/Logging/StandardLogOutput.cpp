#include "Platform/Logging/StandardLogOutput.h"

#include <poll.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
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

// Waits until a non-blocking descriptor takes more; false when it never will.
bool awaitWritable(int descriptor) {
    pollfd watch{descriptor, POLLOUT, 0};
    int ready = 0;
    do {
        ready = ::poll(&watch, 1, -1);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (watch.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

}  // namespace

void StandardLogOutput::writeText(std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!awaitWritable(STDERR_FILENO)) return;
        } else {
            return;  // a closed or failing stream takes nothing more
        }
    }
}

bool StandardLogOutput::sendToJournal(const LogEntry& entry) {
    // The text goes in as an argument of "%s": a "%" in it is never a directive.
    std::string typeName(toString(entry.type));
    int result = sd_journal_send("MESSAGE=%s", entry.text.c_str(),
                                 "PRIORITY=%d", priorityFor(entry.type),
                                 "SYSLOG_IDENTIFIER=%s", "brimlet",
                                 "BRIMLET_SUBSYSTEM=%s", entry.subsystem.c_str(),
                                 "BRIMLET_CATEGORY=%s", entry.category.c_str(),
                                 "BRIMLET_LOG_TYPE=%s", typeName.c_str(),
                                 nullptr);
    return result >= 0;
}

}  // namespace brimlet
