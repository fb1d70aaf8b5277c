#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Logging/LogWriter.h"
#include "Platform/Logging/LoggingSystem.h"
#include "Platform/Logging/RecordingLogOutput.h"
#include "Platform/Logging/StreamLogHandler.h"

namespace brimlet {
namespace {

using testing::RecordingLogOutput;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// "line 07" padded with dots to 36 bytes with its line feed: with the
// record's 64 bytes of overhead, each such record counts 100 bytes.
std::string paddedLine(int number) {
    char head[8];
    std::snprintf(head, sizeof head, "line %02d", number);
    return std::string(head) + std::string(28, '.') + "\n";
}

TEST(LogWriterTests, WritesOnItsOwnThreadAndBatchesWhatQueuedUp) {
    auto output = std::make_shared<RecordingLogOutput>();
    LogWriter writer(output);
    output->hold();
    writer.write(LogRecord::stderrLine("first\n"));
    output->waitForFirstWrite();
    std::string queued;
    for (int number = 0; number < 100; ++number) {
        std::string line = "line " + std::to_string(number) + "\n";
        queued += line;
        writer.write(LogRecord::stderrLine(line));
    }
    output->release();
    writer.flush();

    auto batches = output->batches();
    ASSERT_EQ(batches.size(), 2u) << "the hundred lines that queued up behind the first go out in one write";
    EXPECT_EQ(batches[0], "first\n");
    EXPECT_EQ(batches[1], queued);
    for (auto thread : output->threads()) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(LogWriterTests, KeepsTheOrderOfEachThreadAndLosesNothing) {
    constexpr int threadCount = 4;
    constexpr int linesPerThread = 2000;
    auto output = std::make_shared<RecordingLogOutput>();
    {
        LogWriter writer(output);
        std::vector<std::thread> threads;
        for (int index = 0; index < threadCount; ++index)
            threads.emplace_back([&writer, index] {
                for (int number = 0; number < linesPerThread; ++number)
                    writer.write(LogRecord::stderrLine("T" + std::to_string(index) + " " + std::to_string(number) + "\n"));
            });
        for (auto& thread : threads) thread.join();
        writer.flush();
        auto lines = linesOf(output->text());
        ASSERT_EQ(lines.size(), 8000u);
        std::map<std::string, int> next;
        for (const auto& line : lines) {
            auto blank = line.find(' ');
            ASSERT_NE(blank, std::string::npos) << line;
            std::string thread = line.substr(0, blank);
            EXPECT_EQ(std::stoi(line.substr(blank + 1)), next[thread]) << "out of order: " << line;
            next[thread] = std::stoi(line.substr(blank + 1)) + 1;
        }
        EXPECT_EQ(next.size(), 4u);
    }
}

TEST(LogWriterTests, ProducersWaitForRoomRatherThanDropWhileTheWriterKeepsUp) {
    // Room for one record at a time: every record but the first of a batch waits.
    auto output = std::make_shared<RecordingLogOutput>();
    LogWriter writer(output, LogWriter::Limits{.capacityBytes = 1, .fullWait = std::chrono::seconds(60)});
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index)
        threads.emplace_back([&writer] {
            for (int number = 0; number < 300; ++number) writer.write(LogRecord::stderrLine("kept\n"));
        });
    for (auto& thread : threads) thread.join();
    writer.flush();
    auto lines = linesOf(output->text());
    EXPECT_EQ(lines.size(), 1200u);
    EXPECT_EQ(output->text().find("dropped"), std::string::npos);
}

TEST(LogWriterTests, DropsWithACountedRecordOnlyWhenTheWriterIsStuck) {
    auto output = std::make_shared<RecordingLogOutput>();
    LogWriter writer(output, LogWriter::Limits{.capacityBytes = 500, .fullWait = std::chrono::milliseconds(1)});
    output->hold();
    writer.write(LogRecord::stderrLine("first\n"));
    output->waitForFirstWrite();
    ASSERT_EQ(paddedLine(0).size(), 36u);
    for (int number = 0; number < 50; ++number) writer.write(LogRecord::stderrLine(paddedLine(number)));
    output->release();
    writer.flush();
    writer.write(LogRecord::stderrLine("after\n"));
    writer.flush();

    // Five records of 100 bytes fill the 500 bytes; the other 45 find no room.
    std::string expected = "first\n" + paddedLine(0) + paddedLine(1) + paddedLine(2) + paddedLine(3) + paddedLine(4) +
                           "brimlet[LogWriter] error: 45 log lines dropped\n" + "after\n";
    EXPECT_EQ(output->text(), expected);
}

TEST(LogWriterTests, SendsJournalEntriesAndWritesRefusedOnesToStderr) {
    struct Case {
        bool journalTakesEntries;
        std::size_t journalEntries;
        std::string stderrText;
    };
    const Case cases[] = {
        {true, 2, "plain\n"},
        {false, 0, "brimlet[Probe] error: 100% %s\nplain\nbrimlet[Probe] fault: second\n"},
    };
    for (const auto& c : cases) {
        auto output = std::make_shared<RecordingLogOutput>(c.journalTakesEntries);
        LogWriter writer(output);
        writer.write(LogRecord::journal(LogEntry{"app.zub.brimlet", "Probe", OSLogType::error, "100% %s"}));
        writer.write(LogRecord::stderrLine("plain\n"));
        writer.write(LogRecord::journal(LogEntry{"app.zub.brimlet", "Probe", OSLogType::fault, "second"}));
        writer.flush();
        SCOPED_TRACE(c.journalTakesEntries ? "journal takes entries" : "journal refuses entries");
        EXPECT_EQ(output->text(), c.stderrText);
        auto entries = output->journalEntries();
        ASSERT_EQ(entries.size(), c.journalEntries);
        if (entries.size() == 2) {
            EXPECT_EQ(entries[0].subsystem, "app.zub.brimlet");
            EXPECT_EQ(entries[0].category, "Probe");
            EXPECT_EQ(entries[0].type, OSLogType::error);
            EXPECT_EQ(entries[0].text, "100% %s");
            EXPECT_EQ(entries[1].text, "second");
        }
    }
}

TEST(LogWriterTests, ShutdownDrainsTheQueueAndLaterRecordsAreWrittenDirectly) {
    auto output = std::make_shared<RecordingLogOutput>();
    LogWriter writer(output);
    for (int number = 0; number < 1000; ++number) writer.write(LogRecord::stderrLine("queued\n"));
    writer.shutdown();
    EXPECT_EQ(linesOf(output->text()).size(), 1000u);

    writer.write(LogRecord::stderrLine("late\n"));
    auto lines = linesOf(output->text());
    ASSERT_EQ(lines.size(), 1001u);
    EXPECT_EQ(lines.back(), "late");
    EXPECT_EQ(output->threads().back(), std::this_thread::get_id());
}

TEST(LogWriterTests, FlushWithNothingQueuedReturns) {
    auto output = std::make_shared<RecordingLogOutput>();
    LogWriter writer(output);
    writer.flush();
    writer.shutdown();
    writer.flush();
    EXPECT_TRUE(output->batches().empty());
}

TEST(LogWriterTests, BoundedFlushAndShutdownGiveUpOnAStuckOutputAndTheWriterGoesOn) {
    auto output = std::make_shared<RecordingLogOutput>();
    LogWriter writer(output);
    EXPECT_TRUE(writer.flush(std::chrono::milliseconds(50))) << "nothing queued";
    output->hold();
    writer.write(LogRecord::stderrLine("stuck\n"));
    output->waitForFirstWrite();
    writer.write(LogRecord::stderrLine("behind\n"));
    EXPECT_FALSE(writer.flush(std::chrono::milliseconds(50)));
    EXPECT_FALSE(writer.shutdown(std::chrono::milliseconds(50)));
    output->release();
    EXPECT_TRUE(writer.shutdown(std::chrono::seconds(20)));
    EXPECT_EQ(output->text(), "stuck\nbehind\n");
}

// For the death tests' child: a pipe in front of stderr whose reader starts
// forwarding only after 100 ms, so that the process's log writer is still
// blocked in a write when the child ends. `finish` closes the pipe and waits
// until the rest is forwarded. Set up before the log writer exists, its exit
// handler runs after the writer's own.
class DelayedStderr {
public:
    static DelayedStderr& install() {
        static auto* instance = new DelayedStderr();  // outlives the exit handlers
        return *instance;
    }

    void finish() {
        ::close(STDERR_FILENO);
        if (forwarder_.joinable()) forwarder_.join();
    }

private:
    DelayedStderr() {
        int ends[2];
        if (::pipe(ends) != 0 || ::dup2(ends[1], STDERR_FILENO) < 0) std::_Exit(90);
        ::close(ends[1]);
        forwarder_ = std::thread([readEnd = ends[0], realStderr = realStderr_] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            char buffer[4096];
            for (ssize_t count; (count = ::read(readEnd, buffer, sizeof buffer)) > 0;)
                if (::write(realStderr, buffer, static_cast<std::size_t>(count)) != count) std::_Exit(91);
        });
        std::atexit([] { install().finish(); });
    }

    int realStderr_ = ::dup(STDERR_FILENO);
    std::thread forwarder_;
};

void logLines(const char* label, int count) {
    StreamLogHandler handler(label);
    for (int number = 0; number < count; ++number) handler.log(LogLevel::info, "line " + std::to_string(number), {});
}

// The "info LABEL: line N" lines of `output` as "COUNT lines from FIRST to
// LAST" when their numbers run on by one, or where they first do not.
std::string loggedLineRun(const std::string& output, const std::string& label) {
    const std::string marker = "info " + label + ": line ";
    std::vector<int> numbers;
    for (const auto& line : linesOf(output)) {
        auto at = line.find(marker);
        if (at != std::string::npos) numbers.push_back(std::stoi(line.substr(at + marker.size())));
    }
    if (numbers.empty()) return "no lines";
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        if (numbers[i] != numbers[i - 1] + 1)
            return "line " + std::to_string(numbers[i]) + " follows line " + std::to_string(numbers[i - 1]);
    }
    return std::to_string(numbers.size()) + " lines from " + std::to_string(numbers.front()) + " to " +
           std::to_string(numbers.back());
}

// The process's own writer drains at exit: every line logged before exit()
// reaches stderr, in order, from the first to the last.
TEST(LogWriterExitTests, LinesLoggedBeforeExitReachStderr) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto logAndExit = [] {
        DelayedStderr::install();
        logLines("ExitProbe", 3000);
        std::exit(0);
    };
    auto run = [](const std::string& output) { return loggedLineRun(output, "ExitProbe"); };
    EXPECT_EXIT(logAndExit(), ::testing::ExitedWithCode(0),
                ::testing::ResultOf(run, ::testing::Eq(std::string("3000 lines from 0 to 2999"))));
}

TEST(LogWriterExitTests, FlushReturnsOnceEverythingLoggedBeforeIsWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto logFlushAndQuit = [] {
        auto& stderrPipe = DelayedStderr::install();
        logLines("FlushProbe", 3000);
        LoggingSystem::flush();
        stderrPipe.finish();
        std::_Exit(3);  // no exit handlers: only what flush wrote is there
    };
    EXPECT_EXIT(logFlushAndQuit(), ::testing::ExitedWithCode(3), "info FlushProbe: line 2999\n");
}

// For the death tests' child: stderr becomes a pipe that nobody reads, and
// enough is logged to fill it, so the writer blocks in its write for good.
// An alarm ends a child that would hang.
void logIntoAFullPipe() {
    ::alarm(20);
    int ends[2];
    if (::pipe(ends) != 0 || ::dup2(ends[1], STDERR_FILENO) < 0) std::_Exit(90);
    logLines("StuckProbe", 5000);  // several times what the pipe holds
}

TEST(LogWriterExitTests, ExitAndTheFlushBeforeItWaitForAStuckStderrOnlyForABound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto exitNormally = [] {
        logIntoAFullPipe();
        std::exit(0);
    };
    EXPECT_EXIT(exitNormally(), ::testing::ExitedWithCode(0), "");
    auto flushAndQuit = [] {
        logIntoAFullPipe();
        bool flushed = LoggingSystem::flushBeforeExit();
        std::_Exit(flushed ? 1 : 3);
    };
    EXPECT_EXIT(flushAndQuit(), ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace brimlet
