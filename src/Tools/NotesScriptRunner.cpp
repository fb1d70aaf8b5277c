/*
 * Runs a script through the platform's AppleScript host, running again only the failed runs the
 * host marks as worth retrying, and throws the last reported message when no run succeeds.
 */
#include "Tools/NotesScriptRunner.h"

#include <algorithm>
#include <thread>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Scripting/ScriptHost.h"

namespace brimlet {

std::string NotesScriptRunner::run(const std::string& source, int maxRetries) {
    auto host = ScriptHost::languageForName("AppleScript");
    if (!host) throw DomainError("NotesTools", -1, "AppleScript language not available");
    const int attempts = std::max(1, maxRetries);
    std::string message;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        ScriptExecution execution = host->execute(source);
        if (execution.succeeded) return execution.resultString.value_or("");
        auto reported = execution.errorInfo ? execution.errorInfo->message : std::nullopt;
        message = reported.value_or("Unknown AppleScript error");
        // A failure not worth retrying ends the loop at once, and its message is the one thrown.
        if (!execution.isWorthRetrying()) break;
        // There is no pause after the last attempt, so a final failure is thrown without waiting.
        if (attempt < attempts) std::this_thread::sleep_for(retryPause);
    }
    throw DomainError("NotesTools", -1, message);
}

}  // namespace brimlet
