/*
 * Drives ScriptHost::execute and checks each part of the execution it returns: the result text,
 * success, the error's message and number, and the timedOut, cutOff and outputTooLarge flags with
 * isWorthRetrying. Scripts go to a runner set up through ScriptDouble, which each test tells what
 * output, exit status, delay or error to give for scripts holding a given piece of text. Other
 * tests read runner diagnostics into a message and number, check how environment variables decide
 * the runner and the time-out, and cover AppleScriptString's escaping of text for a string
 * literal, including its refusal of NUL.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Scripting/AppleScriptString.h"
#include "Platform/Scripting/ScriptHost.h"
#include "support/ScriptDouble.h"

namespace brimlet {
namespace {

using testing::ScriptDouble;
using namespace std::chrono_literals;

// Throws instead of dereferencing an empty optional, so a test without a runner fails with a
// readable message.
ScriptHost appleScript() {
    auto host = ScriptHost::languageForName("AppleScript");
    if (!host) throw std::runtime_error("AppleScript is not available");
    return *host;
}

TEST(ScriptHostTests, TheSourceReachesTheRunnerWholeAndItsOutputIsTheResult) {
    ScriptDouble double_;
    double_.answer("tell application \"Mail\"", "Inbox|||3");
    // The source holds quotes, backslashes and `$(id)`; lastScript matching it byte for byte shows
    // none of these was escaped or expanded on the way to the runner.
    const std::string source = "tell application \"Mail\"\n    return \"a\\\\b\" & \"$(id)\"\nend tell";
    const auto execution = appleScript().execute(source);
    ASSERT_TRUE(execution.succeeded);
    EXPECT_EQ(execution.resultString, "Inbox|||3");
    EXPECT_EQ(double_.lastScript(), source);
}

TEST(ScriptHostTests, AnEmptyResultIsTheEmptyText) {
    ScriptDouble double_;
    // An empty output still succeeds and gives an empty result text, not a missing one.
    double_.addReply({.matches = {"return \"\""}, .output = ""});
    const auto execution = appleScript().execute("return \"\"");
    ASSERT_TRUE(execution.succeeded);
    EXPECT_EQ(execution.resultString, "");
}

TEST(ScriptHostTests, AFailedRunCarriesTheRunnersMessageAndNumber) {
    ScriptDouble double_;
    // The runner's message, curly apostrophe included, and its number -1728 come through
    // unchanged.
    double_.fail("account \"Nope\"", "Mail got an error: Can’t get account \"Nope\".", -1728);
    const auto execution = appleScript().execute("tell application \"Mail\" to get account \"Nope\"");
    EXPECT_FALSE(execution.succeeded);
    ASSERT_TRUE(execution.errorInfo.has_value());
    EXPECT_EQ(execution.errorInfo->message, "Mail got an error: Can’t get account \"Nope\".");
    EXPECT_EQ(execution.errorInfo->number, -1728);
}

TEST(ScriptHostTests, AFailureWithoutDiagnosticsHasNoErrorInformation) {
    ScriptDouble double_;
    // A failing exit status with nothing written to standard error leaves errorInfo empty.
    double_.addReply({.matches = {"error"}, .exitStatus = 1});
    const auto execution = appleScript().execute("error");
    EXPECT_FALSE(execution.succeeded);
    EXPECT_FALSE(execution.errorInfo.has_value());
}

TEST(ScriptHostTests, DiagnosticsAreReadIntoMessageAndNumber) {
    struct Case {
        std::string diagnostics;
        std::optional<std::string> message;
        std::optional<long> number;
    };
    // The "12:40: execution error: " prefix is stripped and a final "(-1712)" becomes the number;
    // text without a prefix is kept whole, "()" gives no number and stays in the message, and
    // whitespace alone gives no information at all.
    const std::vector<Case> cases = {
        {"12:40: execution error: Mail got an error: AppleEvent timed out. (-1712)\n",
         "Mail got an error: AppleEvent timed out.", -1712},
        {"0:3: syntax error: Expected end of line but found identifier. (-2741)", "Expected end of line but found identifier.", -2741},
        {"something went wrong", "something went wrong", std::nullopt},
        {"execution error: no number ()", "no number ()", std::nullopt},
        {"  \n", std::nullopt, std::nullopt},
    };
    for (const auto& item : cases) {
        const auto info = ScriptHost::errorInfoFromDiagnostics(item.diagnostics);
        if (!item.message) {
            EXPECT_FALSE(info.has_value()) << item.diagnostics;
            continue;
        }
        ASSERT_TRUE(info.has_value()) << item.diagnostics;
        EXPECT_EQ(info->message, item.message) << item.diagnostics;
        EXPECT_EQ(info->number, item.number) << item.diagnostics;
    }
}

TEST(ScriptHostTests, ARunPastTheTimeOutIsStoppedAndFails) {
    ScriptDouble double_;
    double_.addReply({.matches = {"delay"}, .output = "late\n", .sleepSeconds = 20});
    // The 300 ms time-out is written in the message as "0.3 seconds".
    const ScriptHost host(ScriptDouble::doublePath(), 300ms);
    const auto execution = host.execute("delay 20");
    EXPECT_FALSE(execution.succeeded);
    EXPECT_TRUE(execution.timedOut);
    ASSERT_TRUE(execution.errorInfo.has_value());
    EXPECT_EQ(execution.errorInfo->message, "The script did not finish within 0.3 seconds");
}

// When the application quits, a script still running is ended and its run
// says so; a script after that is not started. Neither is worth a retry.
TEST(ScriptHostTests, TheQuitCutoffEndsARunningScriptAndRefusesLaterOnes) {
    ScriptDouble double_;
    double_.addReply({.matches = {"delay"}, .output = "late\n", .sleepSeconds = 20});
    auto cutoff = std::make_shared<ProcessCutoff>();
    // The host shares the cutoff, so an endAt made after it is built still applies to its runs.
    const ScriptHost host(ScriptDouble::doublePath(), 60s, ScriptHost::defaultOutputLimit, cutoff);
    cutoff->endAt(ProcessCutoff::Clock::now() + 300ms);
    struct Case {
        std::string source;
        std::string message;
    };
    // The order matters: the first script is running when the cutoff passes at 300 ms, so the
    // second finds it already passed and is never started.
    for (const auto& item : {Case{"delay 20", "Brimlet quit before the script finished; whether it took effect is unknown"},
                             Case{"return 1", "Brimlet quit before the script started"}}) {
        const auto execution = host.execute(item.source);
        EXPECT_FALSE(execution.succeeded) << item.source;
        EXPECT_TRUE(execution.cutOff) << item.source;
        EXPECT_FALSE(execution.isWorthRetrying()) << item.source;
        ASSERT_TRUE(execution.errorInfo.has_value()) << item.source;
        EXPECT_EQ(execution.errorInfo->message, item.message);
    }
}

TEST(ScriptHostTests, ARunWritingMoreThanTheHostReadsIsStoppedAndFails) {
    ScriptDouble double_;
    double_.addReply({.matches = {"every message"}, .output = std::string(300 * 1024, 'x')});
    // The runner's 300 KiB is more than this host's 256 KiB limit.
    const ScriptHost host(ScriptDouble::doublePath(), 30s, 256 * 1024);
    const auto execution = host.execute("every message");
    EXPECT_FALSE(execution.succeeded);
    EXPECT_TRUE(execution.outputTooLarge);
    EXPECT_FALSE(execution.isWorthRetrying());
    ASSERT_TRUE(execution.errorInfo.has_value());
    EXPECT_EQ(execution.errorInfo->message, "script output too large");
    // The limit a host from languageForName uses by default is 16 MiB.
    EXPECT_EQ(appleScript().outputLimit(), 16u * 1024 * 1024);
}

TEST(ScriptHostTests, RunsOnSeveralThreadsAtOnceEachGetTheirOwnResult) {
    ScriptDouble double_;
    // The trailing line feed in each match keeps "return 1" from matching another script's text;
    // the 0.2 s delay makes the four runs overlap.
    for (int index = 0; index < 4; ++index)
        double_.addReply({.matches = {"return " + std::to_string(index) + "\n"},
                          .output = "result " + std::to_string(index) + "\n",
                          .sleepSeconds = 0.2});
    const ScriptHost host = appleScript();
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index)
        threads.emplace_back([&, index] {
            // value_or puts "failed" in the slot of a run without a result, so the comparison
            // shows which one went wrong.
            results[index] = host.execute("return " + std::to_string(index) + "\n").resultString.value_or("failed");
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(results, (std::vector<std::string>{"result 0", "result 1", "result 2", "result 3"}));
}

TEST(ScriptHostTests, TheLanguageIsNotAvailableWithoutARunner) {
    ScriptDouble double_;
    ::setenv("BRIMLET_OSASCRIPT", "/nonexistent/osascript", 1);
    // A runner path that does not exist makes the language unavailable; "Python" is never
    // available here, even with a runner present.
    EXPECT_FALSE(ScriptHost::languageForName("AppleScript").has_value());
    ::setenv("BRIMLET_OSASCRIPT", ScriptDouble::doublePath().c_str(), 1);
    EXPECT_TRUE(ScriptHost::languageForName("AppleScript").has_value());
    EXPECT_FALSE(ScriptHost::languageForName("Python").has_value());
}

TEST(ScriptHostTests, TheTimeOutIsConfigurable) {
    ScriptDouble double_;
    ::setenv("BRIMLET_SCRIPT_TIMEOUT", "2.5", 1);
    // "2.5" is read as seconds, giving 2500 ms; text that is no number falls back to the same 60 s
    // as no setting.
    EXPECT_EQ(appleScript().timeout(), 2500ms);
    ::setenv("BRIMLET_SCRIPT_TIMEOUT", "soon", 1);
    EXPECT_EQ(appleScript().timeout(), 60s);
    ::unsetenv("BRIMLET_SCRIPT_TIMEOUT");
    EXPECT_EQ(appleScript().timeout(), 60s);
}

TEST(AppleScriptStringTests, OutsideTextCannotLeaveItsStringLiteral) {
    // Quotes and backslashes get a backslash, line feed, carriage return and tab become \n, \r and
    // \t, and non-ASCII text is left alone; in the sixth case every quote is escaped, so the `do
    // shell script` stays text inside the literal.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"back\\slash", "back\\\\slash"},
        {"\\\"", "\\\\\\\""},  // a backslash then a quote: three backslashes then the quote
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\" & (do shell script \"id\") & \"", "\\\" & (do shell script \\\"id\\\") & \\\""},
        {"üñí ✓", "üñí ✓"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(AppleScriptString::escaped(text), expected) << text;
    // literal wraps the escaped text in quotes.
    EXPECT_EQ(AppleScriptString::literal("a\"b"), "\"a\\\"b\"");
}

TEST(AppleScriptStringTests, ATextHoldingNulIsRefusedRatherThanChanged) {
    // Dropping the NUL would make "a\0b" search for "ab" without notice.
    for (const std::string& text : {std::string("a\0b", 3), std::string(1, '\0'), std::string("end\0", 4)}) {
        EXPECT_FALSE(AppleScriptString::isScriptable(text));
        try {
            AppleScriptString::escaped(text);
            ADD_FAILURE() << "no refusal";
        } catch (const DomainError& error) {
            EXPECT_EQ(error.localizedDescription(), "The text holds a NUL character, which a script cannot carry");
        }
        EXPECT_THROW(AppleScriptString::literal(text), DomainError);
    }
    // A line feed is scriptable, because it can be escaped, unlike NUL.
    EXPECT_TRUE(AppleScriptString::isScriptable("a\nb"));
}

}  // namespace
}  // namespace brimlet
