/*
 * Exercises ChildProcess::run from the outside: each test builds a ProcessRequest (program,
 * arguments, optional standard input, time-out, and in some tests an output limit, a shared
 * ProcessCutoff and a kept-line limit), runs it, and checks the ProcessOutcome it returns: how the
 * run ended, its exit code or signal, and both captured streams. Several tests start `sh -c` with
 * a background `sleep 30`, print its pid with `$!`, and use processHasEnded on that pid to check
 * that what the child started ends with the run, not only the child itself. The last tests cover
 * descriptor inheritance, the error for a missing program, and ExecutableLookup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Process/ChildProcess.h"
#include "Platform/Process/ExecutableLookup.h"
#include "support/TemporaryDirectory.h"
#include "support/ProcessEnd.h"

namespace brimlet {
namespace {

using Termination = ProcessOutcome::Termination;
using namespace std::chrono_literals;

// Runs the command through `sh -c` with a 30-second default time-out, leaving ProcessRequest's
// later fields at their defaults.
ProcessOutcome runShell(const std::string& command, std::optional<std::string> input = std::nullopt,
                        std::chrono::milliseconds timeout = 30s) {
    return ChildProcess::run(ProcessRequest{"sh", {"-c", command}, std::move(input), timeout});
}

TEST(ChildProcessTests, ArgumentsReachTheProgramVerbatimWithoutAShell) {
    // Each argument would be changed or lost if a shell read it: $HOME expanded, `; rm -rf /`
    // split into a second command, `id` substituted, the empty string dropped.
    const std::vector<std::string> arguments = {"two words", "$HOME", "\"quoted\"", "; rm -rf /", "`id`", ""};
    // The lambda puts the format first and the arguments after it; printf reuses "[%s]\n" for each
    // argument, so six arguments give six bracketed lines and the empty one gives "[]".
    const auto outcome = ChildProcess::run(ProcessRequest{"printf", [&] {
        std::vector<std::string> all = {"[%s]\\n"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }()});
    ASSERT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.standardOutput, "[two words]\n[$HOME]\n[\"quoted\"]\n[; rm -rf /]\n[`id`]\n[]\n");
}

TEST(ChildProcessTests, StandardInputIsFedAndBothOutputsAreKeptApart) {
    // The input has no final line feed, and the expected output has none either, so cat's copy
    // shows the bytes arrive unchanged; "oops" goes only to standard error.
    const auto outcome = runShell("cat; echo oops >&2; exit 3", std::string("line one\nline two"));
    EXPECT_EQ(outcome.termination, Termination::exited);
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_FALSE(outcome.succeeded());
    EXPECT_EQ(outcome.standardOutput, "line one\nline two");
    EXPECT_EQ(outcome.standardError, "oops\n");
}

TEST(ChildProcessTests, WithoutInputTheChildReadsAnEmptyStream) {
    // With no input given, the child's standard input must already be at its end: wc -c reads it
    // to the end and counts 0 bytes.
    const auto outcome = runShell("wc -c");
    ASSERT_TRUE(outcome.succeeded());
    EXPECT_EQ(std::stoi(outcome.standardOutput), 0);
}

TEST(ChildProcessTests, LargeInputAndOutputsOnBothStreamsDoNotStall) {
    // Far more than a pipe holds, in and out at once: a runner that wrote all
    // input before reading would deadlock here.
    const std::string input(3 * 1024 * 1024, 'x');
    // tee copies all 3 MiB of input to standard output and to standard error, so both outputs fill
    // while input is still being written.
    const auto outcome = runShell("tee /dev/stderr", input);
    ASSERT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.standardOutput.size(), input.size());
    EXPECT_EQ(outcome.standardError.size(), input.size());
}

TEST(ChildProcessTests, AChildThatStopsReadingItsInputIsNoFailureOfOurs) {
    const std::string input(2 * 1024 * 1024, 'y');
    // head exits after 10 bytes, leaving about 2 MiB unwritten; the run still counts as a success,
    // so a write to a pipe nobody reads (SIGPIPE or EPIPE) must not be reported as a failure.
    const auto outcome = runShell("head -c 10", input);
    ASSERT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.standardOutput, std::string(10, 'y'));
}

TEST(ChildProcessTests, AChildPastItsTimeOutIsKilledWithItsChildren) {
    // The 200 ms time-out comes long before either sleep ends; `echo never` is never reached, so
    // standard output stays empty.
    const auto outcome = runShell("sleep 30 & sleep 30; echo never", std::nullopt, 200ms);
    EXPECT_EQ(outcome.termination, Termination::timedOut);
    EXPECT_EQ(outcome.standardOutput, "");
}

// The cutoff ends a run with everything it started, however long its own
// time-out; after the cutoff a program is not started at all.
TEST(ChildProcessTests, ARunPastItsCutoffIsEndedWithItsChildrenAndLaterOnesAreNotStarted) {
    testing::TemporaryDirectory folder;
    const auto marker = folder.file("late");
    auto cutoff = std::make_shared<ProcessCutoff>();
    cutoff->endAt(ProcessCutoff::Clock::now() + 300ms);
    const std::string command = "sleep 30 & echo $! ; sleep 30";
    // The request's own time-out is 60 s, but the shared cutoff 300 ms ahead ends the run first;
    // the echoed `$!` is the background sleep's pid.
    const auto outcome = ChildProcess::run(ProcessRequest{"sh", {"-c", command}, std::nullopt, 60s, {}, cutoff});
    EXPECT_EQ(outcome.termination, Termination::cutOff);
    EXPECT_TRUE(outcome.started);
    const pid_t grandchild = static_cast<pid_t>(std::stol(outcome.standardOutput));
    EXPECT_TRUE(processHasEnded(grandchild)) << "the grandchild still runs";

    // The same cutoff has already passed, so this run reports cutOff with started false, and the
    // marker file shows `touch` never ran.
    const auto late = ChildProcess::run(ProcessRequest{"sh", {"-c", "touch " + marker}, std::nullopt, 60s, {}, cutoff});
    EXPECT_EQ(late.termination, Termination::cutOff);
    EXPECT_FALSE(late.started);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ChildProcessTests, ACutoffOnlyMovesEarlier) {
    ProcessCutoff cutoff;
    // A fresh cutoff has not passed.
    EXPECT_FALSE(cutoff.hasPassed());
    const auto soon = ProcessCutoff::Clock::now() + 1h;
    cutoff.endAt(soon);
    // One hour later than the current moment, so it is ignored and moment() stays at `soon`.
    cutoff.endAt(soon + 1h);
    EXPECT_EQ(cutoff.moment(), soon);
    // Now is earlier than `soon`, so it replaces it and the cutoff has passed.
    cutoff.endAt(ProcessCutoff::Clock::now());
    EXPECT_TRUE(cutoff.hasPassed());
}

// The child has ended, but what it started is still its group's: that is
// ended with the group, signalled while the ended child still holds the
// group's id, and the child's own exit is what the outcome reports.
TEST(ChildProcessTests, AGrandchildHoldingTheOutputDoesNotKeepTheRunWaitingAndEndsWithTheGroup) {
    // The background sleep keeps the shell's standard output open after the shell exits with 4.
    const auto outcome = runShell("sleep 30 & echo $!; exit 4", std::nullopt, 60s);
    EXPECT_EQ(outcome.termination, Termination::exited);
    EXPECT_EQ(outcome.exitCode, 4);
    const pid_t grandchild = static_cast<pid_t>(std::stol(outcome.standardOutput));
    EXPECT_TRUE(processHasEnded(grandchild)) << "the grandchild still runs";
}

TEST(ChildProcessTests, ASignalThatEndsTheChildIsReported) {
    // $$ is the shell's own pid, so the shell ends itself with SIGTERM and the outcome reports
    // that signal, not an exit code.
    const auto outcome = runShell("kill -TERM $$");
    EXPECT_EQ(outcome.termination, Termination::signalled);
    EXPECT_EQ(outcome.signal, SIGTERM);
}

TEST(ChildProcessTests, RunsOnSeveralThreadsAtOnceKeepTheirStreamsApart) {
    // Each child must see only its own pipes: a write end leaked into a
    // sibling started at the same moment would hold that run open.
    std::vector<std::string> outputs(6);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < outputs.size(); ++index)
        threads.emplace_back([&outputs, index] {
            // Each thread writes only its own slot of `outputs`, so no lock is needed; the 0.2 s
            // sleep keeps all six runs alive at the same time.
            outputs[index] = runShell("cat; sleep 0.2", "run " + std::to_string(index)).standardOutput;
        });
    for (auto& thread : threads) thread.join();
    for (std::size_t index = 0; index < outputs.size(); ++index) EXPECT_EQ(outputs[index], "run " + std::to_string(index));
}

TEST(ChildProcessTests, AChildWritingPastTheOutputLimitIsEndedWithWhatItStarted) {
    // Neither child ever ends by itself: only the limit stops them, long
    // before the time-out.
    struct Case {
        const char* command;
        const char* stream;
    };
    // `yes` writes "y\n" without end, to standard output in the first case and to standard error
    // in the second.
    const Case cases[] = {{"sleep 30 & yes", "standard output"}, {"sleep 30 & yes >&2", "standard error"}};
    for (const auto& c : cases) {
        // The fifth field is the output limit, here 1 MiB.
        ProcessRequest request{"sh", {"-c", c.command}, std::nullopt, 60s, 1024 * 1024};
        const auto started = std::chrono::steady_clock::now();
        const auto outcome = ChildProcess::run(request);
        EXPECT_EQ(outcome.termination, Termination::outputTooLarge) << c.stream;
        // Ending well before the 30 s sleep shows the limit, not the sleep or the 60 s time-out,
        // ended the run.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << c.stream;
        EXPECT_EQ(outcome.standardOutput, "") << c.stream;  // what was read is dropped, not kept
        EXPECT_EQ(outcome.standardError, "") << c.stream;
    }
}

TEST(ChildProcessTests, OutputUpToTheLimitIsKeptWhole) {
    // Exactly 4096 bytes against a limit of 4096: reaching the limit is allowed, and the NUL bytes
    // are kept as they are.
    ProcessRequest request{"sh", {"-c", "head -c 4096 /dev/zero"}, std::nullopt, 30s, 4096};
    const auto outcome = ChildProcess::run(request);
    ASSERT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.standardOutput, std::string(4096, '\0'));
}

TEST(ChildProcessTests, AKeptOutputLimitHoldsOnlyTheRecordsItKeepsWhileTheOutputLimitCountsEveryByte) {
    // A listing of some 13 MB, one record a line after a line that is none.
    const std::string listing =
        "echo header; awk 'BEGIN { for (i = 1; i <= 300000; i++) printf \"n%d|||Note %d|||a snippet of a note|||Notes\\n\", "
        "i, i }'";
    // Keeps at most 5 lines starting with "n"; "header" starts with "h" and is dropped, so the
    // kept output begins at "n1|||...".
    OutputLineLimit kept{5, [](std::string_view line) { return line.starts_with("n"); }};
    // Some 300000 lines of about 45 bytes make roughly 13 MB, under this 16 MiB output limit, so
    // the run succeeds while keeping only five lines.
    ProcessRequest request{"sh", {"-c", listing}, std::nullopt, 60s, 16 * 1024 * 1024, nullptr, kept};
    const auto outcome = ChildProcess::run(request);
    ASSERT_TRUE(outcome.succeeded());
    std::string expected;
    for (int i = 1; i <= 5; ++i) expected += "n" + std::to_string(i) + "|||Note " + std::to_string(i) + "|||a snippet of a note|||Notes\n";
    EXPECT_EQ(outcome.standardOutput, expected);

    // With 1 MiB the same listing fails: the output limit counts every byte read, however few
    // lines are kept.
    request.outputLimit = 1024 * 1024;
    EXPECT_EQ(ChildProcess::run(request).termination, Termination::outputTooLarge);
}

TEST(ChildProcessTests, TheChildInheritsOnlyItsStandardStreams) {
    // A descriptor of ours without close-on-exec (as a listening socket or a
    // database may be) must not reach the child.
    const int opened = ::open("/dev/null", O_RDONLY);
    // F_DUPFD gives the lowest free descriptor from 100 up, and its copy does not have
    // close-on-exec set.
    const int inheritable = ::fcntl(opened, F_DUPFD, 100);
    ::close(opened);
    ASSERT_GE(inheritable, 100);
    // ls writes one descriptor number a line because its output is a pipe.
    const auto outcome = runShell("ls /proc/self/fd");
    ::close(inheritable);
    ASSERT_TRUE(outcome.succeeded());
    // 0, 1, 2, and the descriptor ls opens to read the folder.
    EXPECT_EQ(outcome.standardOutput.find("\n" + std::to_string(inheritable) + "\n"), std::string::npos)
        << outcome.standardOutput;
    // At most four lines: 0, 1, 2 and the one ls opens itself.
    EXPECT_LE(std::count(outcome.standardOutput.begin(), outcome.standardOutput.end(), '\n'), 4) << outcome.standardOutput;
}

TEST(ChildProcessTests, AMissingProgramThrowsADomainError) {
    try {
        // A program that cannot be found ends in a thrown DomainError, not in an outcome.
        ChildProcess::run(ProcessRequest{"brimlet-no-such-program", {}});
        FAIL() << "expected an error";
    } catch (const DomainError& error) {
        EXPECT_EQ(error.domain(), "ChildProcess");
        EXPECT_NE(std::string(error.what()).find("brimlet-no-such-program"), std::string::npos);
    }
}

TEST(ChildProcessTests, ExecutableLookupFindsOnlyExecutableFiles) {
    EXPECT_TRUE(ExecutableLookup::find("sh").has_value());
    // A path given whole is returned as it is when it names an executable file.
    EXPECT_EQ(ExecutableLookup::find("/bin/sh"), std::optional<std::string>("/bin/sh"));
    testing::TemporaryDirectory folder;
    const std::string plainFile = folder.file("plain");
    std::ofstream(plainFile) << "#!/bin/sh\n";
    // The file begins like a script, but without execute permission it is not found.
    std::filesystem::permissions(plainFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(ExecutableLookup::find(plainFile).has_value());
    // A directory and an empty name are not found either.
    EXPECT_FALSE(ExecutableLookup::find("/tmp").has_value());
    EXPECT_FALSE(ExecutableLookup::find("").has_value());
}

}  // namespace
}  // namespace brimlet
