#pragma once

#include "Platform/Logging/LogOutput.h"

namespace brimlet {

// The process's real log outputs: standard error (descriptor 2) and the
// systemd journal under the identifier "brimlet", with the subsystem, the
// category and the log type as fields of their own.
class StandardLogOutput : public LogOutput {
public:
    void writeText(std::string_view text) override;
    bool sendToJournal(const LogEntry& entry) override;
};

}  // namespace brimlet
