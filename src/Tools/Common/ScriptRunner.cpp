/*
 * Runs a tool group's AppleScript through the script host, with retries and optional debug
 * logging. run looks up the language once and then loops: a success returns the result text, while
 * a failure is kept as a RunFailure and logged, and then either ends the loop or is followed by a
 * pause. The helpers only describe the source, the result and the failures for the step log,
 * counting UTF-8 characters rather than bytes.
 */
#include "Tools/Common/ScriptRunner.h"

#include <algorithm>
#include <thread>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Scripting/ScriptHost.h"

namespace brimlet {

namespace {

const std::string kNoLanguage = "AppleScript language not available";

// The first `count` characters (not bytes) of a UTF-8 text.
std::string preview(const std::string& text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        // Continuation bytes (10xxxxxx) belong to the character before them. The text is cut just
        // before the lead byte of character count + 1, so for a count of 2, "héllo" gives "hé" (3
        // bytes).
        if ((static_cast<unsigned char>(text[index]) & 0xC0) == 0x80) continue;
        if (characters++ == count) return text.substr(0, index);
    }
    // A text of count characters or fewer is returned whole.
    return text;
}

std::size_t characterCount(const std::string& text) {
    std::size_t characters = 0;
    for (char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++characters;
    return characters;
}

void logStart(const ComponentLogger& log, const std::string& source, int maxRetries) {
    log.debug("Starting AppleScript execution");
    log.debug("Script length: " + std::to_string(characterCount(source)) + " characters");
    log.debug("Max retries: " + std::to_string(maxRetries));
    log.debug("Script preview (first 200 chars):");
    log.debug(preview(source, 200) + "...");
}

void logSuccess(const ComponentLogger& log, const std::string& result) {
    log.debug("✅ AppleScript executed successfully");
    log.debug("Result length: " + std::to_string(characterCount(result)) + " characters");
    log.debug("Result preview (first 500 chars):");
    log.debug(preview(result, 500) + "...");
}

// What a failed run reported: its message and number, or the stand-ins for
// what it left out.
struct RunFailure {
    std::string message = "Unknown AppleScript error";
    long number = -1;

    explicit RunFailure(const ScriptExecution& execution) {
        // Message and number are taken separately, so a run that reports only one of them keeps
        // the default for the other.
        if (execution.errorInfo && execution.errorInfo->message) message = *execution.errorInfo->message;
        if (execution.errorInfo && execution.errorInfo->number) number = *execution.errorInfo->number;
    }
};

void logFailure(const ComponentLogger& log, const ScriptExecution& execution, const RunFailure& failure, int attempt) {
    log.debug("❌ AppleScript failed on attempt " + std::to_string(attempt));
    log.debug("Error message: " + failure.message);
    log.debug("Error code: " + std::to_string(failure.number));
    log.debug("Full error dict: " + (execution.errorInfo ? execution.errorInfo->description() : std::string("nil")));
}

}  // namespace

ScriptRunner::ScriptRunner(std::string domain, const ComponentLogger* stepLog)
    : domain_(std::move(domain)), stepLog_(stepLog) {}

std::string ScriptRunner::run(const std::string& source, int maxRetries,
                              const std::optional<OutputLineLimit>& keptOutput) const {
    if (stepLog_) logStart(*stepLog_, source, maxRetries);
    // At least one run is made, even for a maxRetries of zero or less.
    const int attempts = std::max(1, maxRetries);
    const auto host = ScriptHost::languageForName("AppleScript");
    // Without the language no run is made at all; the failure is thrown before the loop and is
    // never retried.
    if (!host) {
        step("❌ " + kNoLanguage);
        throw DomainError(domain_, -1, kNoLanguage);
    }
    step("✅ AppleScript language initialized");
    std::optional<RunFailure> last;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        step("Attempt " + std::to_string(attempt) + "/" + std::to_string(maxRetries));
        step("Executing AppleScript...");
        const ScriptExecution execution = host->execute(source, keptOutput);
        if (execution.succeeded) {
            std::string result = execution.resultString.value_or(std::string());
            if (stepLog_) logSuccess(*stepLog_, result);
            return result;
        }
        // The loop runs at least once, and every pass either returns or sets last, so last holds a
        // value once the loop ends.
        last.emplace(execution);
        if (stepLog_) logFailure(*stepLog_, execution, *last, attempt);
        // A run that the execution marks as not worth retrying ends the loop at once, with its own
        // failure as the one reported.
        if (!execution.isWorthRetrying()) break;
        // No pause follows the final attempt.
        if (attempt < attempts) {
            step("Waiting 0.5s before retry...");
            std::this_thread::sleep_for(retryPause);
        }
    }
    step("❌ All attempts failed");
    step("Final error: " + last->message);
    step("Final error code: " + std::to_string(last->number));
    throw DomainError(domain_, -1, last->message);
}

void ScriptRunner::step(const std::string& line) const {
    if (stepLog_) stepLog_->debug(line);
}

}  // namespace brimlet
