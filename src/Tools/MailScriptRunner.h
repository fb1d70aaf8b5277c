#pragma once

#include <chrono>
#include <string>

namespace brimlet {

// Runs one AppleScript for the mail tools through the script host and gives
// back its result text. A failed run is tried again after 0.5 s, up to
// `maxRetries` runs in all (at least one); a run stopped by the host's
// time-out or for its output is not tried again. Failures are thrown as a DomainError of the
// domain "MailTools" with code -1: "AppleScript language not available", or
// the last run's message ("Unknown AppleScript error" when it had none).
// Blocks the calling thread; every step is logged at debug level.
class MailScriptRunner {
public:
    static std::string runAppleScript(const std::string& script, int maxRetries);

    static constexpr std::chrono::milliseconds retryPause{500};
};

}  // namespace brimlet
