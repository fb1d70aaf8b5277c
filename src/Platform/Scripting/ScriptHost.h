#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Process/OutputLineLimit.h"
#include "Platform/Process/ProcessCutoff.h"
#include "Platform/Scripting/ScriptErrorInfo.h"
#include "Platform/Scripting/ScriptExecution.h"

namespace brimlet {

// Runs scripts of one language through an osascript-compatible program: the
// source goes to the program's standard input (never through a shell), its
// standard output is the result and its diagnostics on standard error the
// failure. The program is $BRIMLET_OSASCRIPT (a path or a name on PATH),
// otherwise "osascript" on PATH; without one the language is not available.
// Every run is bounded by the host's time-out ($BRIMLET_SCRIPT_TIMEOUT in
// seconds, 60 by default) and by the output limit: a run that writes more
// than 16 MiB is ended and fails with "script output too large". No script
// outlives the application: when it quits, it sets the quit cutoff (see
// endRunsAt), and runs still going then are ended with their process groups,
// while later ones are not started. Values are immutable and share nothing
// but their cutoff; runs may happen at once on any threads.
class ScriptHost {
public:
    static constexpr std::size_t defaultOutputLimit = 16 * 1024 * 1024;
    static constexpr const char* quitMessage =
        "Brimlet quit before the script finished; whether it took effect is unknown";
    static constexpr const char* quitBeforeStartMessage = "Brimlet quit before the script started";

    ScriptHost(std::string runnerPath, std::chrono::milliseconds timeout,
               std::size_t outputLimit = defaultOutputLimit,
               std::shared_ptr<const ProcessCutoff> cutoff = quitCutoff());

    // The cutoff the application sets when it quits; hosts obey it unless
    // given another.
    static std::shared_ptr<ProcessCutoff> quitCutoff();
    // Ends the runs of every host that obeys the quit cutoff still going at
    // `when` (or at an earlier moment already set), and refuses later ones.
    static void endRunsAt(ProcessCutoff::Clock::time_point when) { quitCutoff()->endAt(when); }

    // The host for "AppleScript", or none when the language is not available
    // (no runner program found, or another language name).
    static std::optional<ScriptHost> languageForName(std::string_view name);

    // Compiles and runs the source once. Never throws: a runner that cannot
    // be started, outlives the time-out or is ended by the cutoff reads as a
    // failed run (for the cutoff, with `quitMessage`, or
    // `quitBeforeStartMessage` when it was not started). With a kept-output
    // limit, the result holds only the lines it keeps (see OutputLineLimit).
    ScriptExecution execute(const std::string& source,
                            const std::optional<OutputLineLimit>& keptOutput = std::nullopt) const;

    const std::string& runnerPath() const { return runnerPath_; }
    std::chrono::milliseconds timeout() const { return timeout_; }
    std::size_t outputLimit() const { return outputLimit_; }

    // Error information from the runner's diagnostics, such as
    // "12:40: execution error: Mail got an error: ... (-1728)": the message
    // after the "execution error: " or "syntax error: " mark (the whole text
    // when there is none) and the number in the trailing parentheses. None
    // when the diagnostics are empty.
    static std::optional<ScriptErrorInfo> errorInfoFromDiagnostics(std::string_view diagnostics);

private:
    std::string runnerPath_;
    std::chrono::milliseconds timeout_;
    std::size_t outputLimit_;
    std::shared_ptr<const ProcessCutoff> cutoff_;
};

}  // namespace brimlet
