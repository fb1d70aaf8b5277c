#pragma once

#include <optional>
#include <string>

#include "Platform/Scripting/ScriptErrorInfo.h"

namespace brimlet {

// The outcome of one script run. A run that succeeded has a result, whose
// string value may be absent; a run that failed may carry error information
// (absent when the runner said nothing about the failure). `timedOut` marks a
// run that was stopped because it outlived the host's time-out,
// `outputTooLarge` one stopped because it wrote more than the host reads,
// `cutOff` one ended or never started because the application quit.
struct ScriptExecution {
    bool succeeded = false;
    std::optional<std::string> resultString;
    std::optional<ScriptErrorInfo> errorInfo;
    bool timedOut = false;
    bool outputTooLarge = false;
    bool cutOff = false;

    // Whether running the script again may help: not after a run that was
    // stopped for its time or its output, which a second run would repeat,
    // nor once the application quits.
    bool isWorthRetrying() const { return !succeeded && !timedOut && !outputTooLarge && !cutOff; }
};

}  // namespace brimlet
