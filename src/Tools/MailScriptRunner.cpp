/*
 * Runs a script through the host's AppleScript language, retrying failed runs with a pause between
 * them and logging each step at debug level. Counting helpers measure scripts and results in UTF-8
 * characters for the logs. Each failed run is reduced to a message and a number, and the last of
 * these becomes the thrown error.
 */
#include "Tools/MailScriptRunner.h"

#include <thread>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Scripting/ScriptHost.h"
#include "Tools/MailToolsLogger.h"

namespace brimlet {

namespace {

using Log = MailToolsLogger;

const std::string kDomain = "MailTools";
const std::string kUnknownError = "Unknown AppleScript error";

// The first `count` characters (not bytes) of a UTF-8 text.
std::string preview(const std::string& text, std::size_t count) {
    // Counts lead bytes only, skipping continuation bytes (10xxxxxx), and cuts just before lead
    // byte number count+1. For "héllo" with count 2 the cut falls at byte 3, giving "hé". A text
    // of count characters or fewer comes back whole.
    std::size_t characters = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if ((static_cast<unsigned char>(text[index]) & 0xC0) == 0x80) continue;
        if (characters++ == count) return text.substr(0, index);
    }
    return text;
}

std::size_t characterCount(const std::string& text) {
    std::size_t characters = 0;
    // Counts each byte that is not a continuation byte, so the two bytes of "é" count as one
    // character.
    for (char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++characters;
    return characters;
}

void logStart(const std::string& script, int maxRetries) {
    Log::debug("Starting AppleScript execution");
    Log::debug("Script length: " + std::to_string(characterCount(script)) + " characters");
    Log::debug("Max retries: " + std::to_string(maxRetries));
    Log::debug("Script preview (first 200 chars):");
    Log::debug(preview(script, 200) + "...");
}

void logSuccess(const std::string& result) {
    Log::debug("✅ AppleScript executed successfully");
    Log::debug("Result length: " + std::to_string(characterCount(result)) + " characters");
    Log::debug("Result preview (first 500 chars):");
    Log::debug(preview(result, 500) + "...");
}

// These defaults hold when a run's error info lacks a message or a number.
struct AttemptFailure {
    std::string message = kUnknownError;
    long number = -1;
};

AttemptFailure failureOf(const ScriptExecution& execution, int attempt) {
    AttemptFailure failure;
    if (execution.errorInfo && execution.errorInfo->message) failure.message = *execution.errorInfo->message;
    if (execution.errorInfo && execution.errorInfo->number) failure.number = *execution.errorInfo->number;
    Log::debug("❌ AppleScript failed on attempt " + std::to_string(attempt));
    Log::debug("Error message: " + failure.message);
    Log::debug("Error code: " + std::to_string(failure.number));
    Log::debug("Full error dict: " + (execution.errorInfo ? execution.errorInfo->description() : std::string("nil")));
    return failure;
}

}  // namespace

std::string MailScriptRunner::runAppleScript(const std::string& script, int maxRetries) {
    logStart(script, maxRetries);
    // A zero or negative retry count still gives one run.
    const int attempts = std::max(1, maxRetries);
    const auto host = ScriptHost::languageForName("AppleScript");
    if (!host) {
        Log::debug("❌ AppleScript language not available");
        throw DomainError(kDomain, -1, "AppleScript language not available");
    }
    Log::debug("✅ AppleScript language initialized");
    AttemptFailure last;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        Log::debug("Attempt " + std::to_string(attempt) + "/" + std::to_string(maxRetries));
        Log::debug("Executing AppleScript...");
        const ScriptExecution execution = host->execute(script);
        if (execution.succeeded) {
            // A successful run with no result text answers an empty string.
            std::string result = execution.resultString.value_or(std::string());
            logSuccess(result);
            return result;
        }
        last = failureOf(execution, attempt);
        // A failure the host marks as not worth retrying ends the loop at once, with no pause.
        if (!execution.isWorthRetrying()) break;
        // The pause falls only between runs, never after the last one.
        if (attempt < attempts) {
            Log::debug("Waiting 0.5s before retry...");
            std::this_thread::sleep_for(retryPause);
        }
    }
    Log::debug("❌ All attempts failed");
    Log::debug("Final error: " + last.message);
    Log::debug("Final error code: " + std::to_string(last.number));
    throw DomainError(kDomain, -1, last.message);
}

}  // namespace brimlet
