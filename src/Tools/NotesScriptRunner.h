#pragma once

#include <chrono>
#include <string>

namespace brimlet {

// Runs one AppleScript for the notes group: up to `maxRetries` attempts with a
// pause between them; the answer is the first successful attempt's result
// (the empty text when it has none). Throws DomainError("NotesTools", -1) with
// "AppleScript language not available" when there is no script runner, or
// with the last attempt's message ("Unknown AppleScript error" when it gave
// none). Fewer than one attempt counts as one. A run stopped for outliving
// the script host's time-out or for writing too much is not tried again.
class NotesScriptRunner {
public:
    static constexpr std::chrono::milliseconds retryPause{500};

    static std::string run(const std::string& source, int maxRetries);
};

}  // namespace brimlet
