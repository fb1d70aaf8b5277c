#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "Platform/Process/OutputLineLimit.h"

namespace brimlet {

class ComponentLogger;

// Runs one AppleScript of a tool group through the script host and gives back
// its result text (the empty text when the run gave none). A failed run is
// tried again after `retryPause`, up to `maxRetries` runs in all (fewer than
// one counts as one); a run stopped for outliving the host's time-out or for
// writing too much is never tried again, as a second run would end the same
// way. Failures are thrown as a DomainError of the group's domain with code
// -1: "AppleScript language not available", or the last run's message
// ("Unknown AppleScript error" when it gave none). With a step log, every step
// is written to it at debug level; without one, the runner writes nothing.
// With a kept-output limit, the result holds only the lines it keeps: a
// listing's records past what the caller answers are never held. Blocks the
// calling thread.
class ScriptRunner {
public:
    static constexpr std::chrono::milliseconds retryPause{500};

    explicit ScriptRunner(std::string domain, const ComponentLogger* stepLog = nullptr);

    std::string run(const std::string& source, int maxRetries,
                    const std::optional<OutputLineLimit>& keptOutput = std::nullopt) const;

private:
    void step(const std::string& line) const;

    std::string domain_;
    const ComponentLogger* stepLog_;
};

}  // namespace brimlet
