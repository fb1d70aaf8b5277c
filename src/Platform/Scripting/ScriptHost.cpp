/*
 * Runs a script by writing its source to a runner program's standard input through ChildProcess,
 * then turns the outcome into a ScriptExecution. Time-out, cutoff, output-limit and signal endings
 * each become a failure with number -1, its own message, and the flag for its kind where one
 * exists. An exit of 0 succeeds with standard output as the result; any other exit is read from
 * standard error.
 */
#include "Platform/Scripting/ScriptHost.h"

#include <exception>
#include <optional>

#include "Platform/Foundation/EnvironmentSettings.h"
#include "Platform/Foundation/TextTrimming.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Process/ChildProcess.h"
#include "Platform/Process/ExecutableLookup.h"

namespace brimlet {

namespace {

// " (-1728)" at the end of a diagnostic: the number, and the message without it.
std::optional<long> takeTrailingNumber(std::string_view& message) {
    // "not found (-1728)" gives -1728 and leaves "not found"; a text not ending in a parenthesised
    // number keeps its text and gives no number.
    if (message.empty() || message.back() != ')') return std::nullopt;
    const auto open = message.rfind(" (");
    if (open == std::string_view::npos) return std::nullopt;
    const std::string digits(message.substr(open + 2, message.size() - open - 3));
    if (digits.empty()) return std::nullopt;
    char* end = nullptr;
    const long number = std::strtol(digits.c_str(), &end, 10);
    // The whole inside must parse, so "(see above)" stays in the message.
    if (*end != '\0') return std::nullopt;
    message = message.substr(0, open);
    return number;
}

std::string resultText(std::string output) {
    // Only one trailing line feed is dropped; a result ending in two keeps one.
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

ScriptExecution failedRun(std::string message) {
    ScriptExecution execution;
    // Every failure built here carries number -1 with its message.
    execution.errorInfo = ScriptErrorInfo{std::move(message), -1};
    return execution;
}

std::string secondsText(std::chrono::milliseconds timeout) {
    const auto millis = timeout.count();
    // Whole seconds print bare; otherwise one decimal is kept, truncated: 1500 ms gives 1.5, 2250
    // gives 2.2 and 1050 gives 1.0.
    if (millis % 1000 == 0) return std::to_string(millis / 1000);
    return std::to_string(millis / 1000) + "." + std::to_string(millis % 1000 / 100);
}

// A run the quit cutoff ended, or did not let start: never tried again.
ScriptExecution cutOffRun(bool started) {
    // Only a run that was actually running is logged as ended.
    if (started)
        ComponentLogger::shared<"ScriptHost">().warning(std::string("⏱️ Ended a script still running: ") +
                                                        ScriptHost::quitMessage);
    ScriptExecution execution = failedRun(started ? ScriptHost::quitMessage : ScriptHost::quitBeforeStartMessage);
    execution.cutOff = true;
    return execution;
}

}  // namespace

ScriptHost::ScriptHost(std::string runnerPath, std::chrono::milliseconds timeout, std::size_t outputLimit,
                       std::shared_ptr<const ProcessCutoff> cutoff)
    : runnerPath_(std::move(runnerPath)), timeout_(timeout), outputLimit_(outputLimit), cutoff_(std::move(cutoff)) {}

std::shared_ptr<ProcessCutoff> ScriptHost::quitCutoff() {
    // One process-wide cutoff, made on first call; each host given this pointer watches the same
    // moment.
    static const auto cutoff = std::make_shared<ProcessCutoff>();
    return cutoff;
}

std::optional<ScriptHost> ScriptHost::languageForName(std::string_view name) {
    if (name != "AppleScript") return std::nullopt;
    // With no runner found, there is no host, rather than an error.
    auto runner = ExecutableLookup::find(EnvironmentSettings::scriptRunner());
    if (!runner) return std::nullopt;
    return ScriptHost(std::move(*runner), EnvironmentSettings::scriptTimeout());
}

ScriptExecution ScriptHost::execute(const std::string& source, const std::optional<OutputLineLimit>& keptOutput) const {
    // The source goes in through standard input with no arguments, so no script text lands in the
    // runner's argument vector.
    ProcessRequest request{runnerPath_, {}, source, timeout_, outputLimit_, cutoff_, keptOutput};
    ProcessOutcome outcome;
    try {
        outcome = ChildProcess::run(request);
    } catch (const std::exception& error) {
        return failedRun(error.what());
    }
    if (outcome.termination == ProcessOutcome::Termination::timedOut) {
        ScriptExecution execution = failedRun("The script did not finish within " + secondsText(timeout_) + " seconds");
        execution.timedOut = true;
        return execution;
    }
    if (outcome.termination == ProcessOutcome::Termination::cutOff) return cutOffRun(outcome.started);
    if (outcome.termination == ProcessOutcome::Termination::outputTooLarge) {
        ScriptExecution execution = failedRun("script output too large");
        execution.outputTooLarge = true;
        return execution;
    }
    if (outcome.termination == ProcessOutcome::Termination::signalled)
        return failedRun("The script runner was ended by signal " + std::to_string(outcome.signal));
    ScriptExecution execution;
    // On success, standard error is ignored; on a non-zero exit, standard output is.
    if (outcome.exitCode == 0) {
        execution.succeeded = true;
        execution.resultString = resultText(std::move(outcome.standardOutput));
        return execution;
    }
    // errorInfo stays empty when standard error holds only whitespace.
    execution.errorInfo = errorInfoFromDiagnostics(outcome.standardError);
    return execution;
}

std::optional<ScriptErrorInfo> ScriptHost::errorInfoFromDiagnostics(std::string_view diagnostics) {
    std::string_view message = TextTrimming::trimmed(diagnostics, " \t\n\r");
    if (message.empty()) return std::nullopt;
    // Text is cut after the first occurrence of the first kind found: "a.scpt: execution error:
    // Not allowed (-1743)" gives message "Not allowed" and number -1743.
    for (std::string_view kind : {"execution error: ", "syntax error: "}) {
        const auto mark = message.find(kind);
        if (mark == std::string_view::npos) continue;
        message = message.substr(mark + kind.size());
        break;
    }
    ScriptErrorInfo info;
    info.number = takeTrailingNumber(message);
    // Trimmed again, since cutting off the number can leave spaces at the end.
    info.message = std::string(TextTrimming::trimmed(message, " \t\n\r"));
    return info;
}

}  // namespace brimlet
