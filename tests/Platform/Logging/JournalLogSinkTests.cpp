/*
 * Checks that an OSLogHandler backed by a JournalLogSink hands each record to a LogWriter. The
 * writer sends the record to the journal when it is reachable, and otherwise writes a formatted
 * stderr line, either way on the writer's own thread.
 */
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Platform/Logging/JournalLogSink.h"
#include "Platform/Logging/LogWriter.h"
#include "Platform/Logging/OSLogHandler.h"
#include "Platform/Logging/RecordingLogOutput.h"

namespace brimlet {
namespace {

using testing::RecordingLogOutput;

TEST(JournalLogSinkTests, HandsRecordsToTheWriterForTheJournalOrStderr) {
    struct Case {
        bool journalReachable;
        std::size_t journalEntries;
        std::string stderrText;
    };
    const Case cases[] = {
        {true, 1, ""},
        {false, 0, "brimlet[Probe] info: 100% %{public}@ a=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.journalReachable ? "journal reachable" : "no journal");
        auto output = std::make_shared<RecordingLogOutput>();
        LogWriter writer(output);
        OSLogHandler handler("Probe", std::make_shared<JournalLogSink>(writer, c.journalReachable));
        // Notice maps to the info type; the percent signs stay literal and the metadata is
        // appended as " a=1".
        handler.log(LogLevel::notice, "100% %{public}@", {{"a", "1"}});
        // Waits until the writer thread has written, so the output can be read without a race.
        writer.flush();

        EXPECT_EQ(output->text(), c.stderrText);
        auto entries = output->journalEntries();
        ASSERT_EQ(entries.size(), c.journalEntries);
        if (!entries.empty()) {
            EXPECT_EQ(entries[0].subsystem, "app.zub.brimlet");
            EXPECT_EQ(entries[0].category, "Probe");
            EXPECT_EQ(entries[0].type, OSLogType::info);
            EXPECT_EQ(entries[0].text, "100% %{public}@ a=1");
        }
        // Exactly one output call, journal or stderr, and it came from a thread other than the
        // test's.
        ASSERT_EQ(output->threads().size(), 1u);
        EXPECT_NE(output->threads()[0], std::this_thread::get_id()) << "written on the logging thread";
    }
}

}  // namespace
}  // namespace brimlet
