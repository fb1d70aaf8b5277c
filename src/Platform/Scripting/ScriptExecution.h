#pragma once

#include <optional>
#include <string>

#include "Platform/Scripting/ScriptErrorInfo.h"

namespace brimlet {

// The outcome of one script run. A run that succeeded has a result, whose
// string value may be absent; a run that failed may carry error information
// (absent when the runner said nothing about the failure). `timedOut` marks a
// run that was stopped because it outlived the host's time-out.
struct ScriptExecution {
    bool succeeded = false;
    std::optional<std::string> resultString;
    std::optional<ScriptErrorInfo> errorInfo;
    bool timedOut = false;
};

}  // namespace brimlet
