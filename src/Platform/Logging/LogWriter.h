#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Platform/Logging/LogOutput.h"
#include "Platform/Logging/LogRecord.h"

namespace brimlet {

// The one thread that writes finished log records, so that the threads that
// log only format their line and hand it over. It takes whatever has queued
// up as one batch: the stderr lines of a batch go out in a single write, the
// journal entries one by one, all in the order they were handed over (so the
// lines of one thread keep their order).
//
// Memory is bounded by `Limits::capacityBytes` of queued records. A record
// that finds the queue full waits up to `Limits::fullWait` for the writer to
// make room; only when the writer is stuck for that long is the record dropped.
// Dropped records are counted, and a "N log lines dropped" record takes their
// place in the order as soon as room is found again (or at the next flush).
//
// `flush` returns once every record handed over before it is written;
// `shutdown` drains the queue and ends the thread. Their bounded forms give
// up after a while (a stalled journal, stderr a pipe nobody reads) and answer
// false; the thread then goes on writing. The shared writer shuts down at
// process exit, waiting at most `exitWait`; records handed over after a
// shutdown are written on the caller's thread.
class LogWriter {
public:
    struct Limits {
        std::size_t capacityBytes = 8 * 1024 * 1024;
        std::chrono::milliseconds fullWait{250};
    };

    // How long the process's exit waits for the writer.
    static constexpr std::chrono::milliseconds exitWait{1000};

    // The process's writer, to standard error and the journal.
    static LogWriter& shared();

    explicit LogWriter(std::shared_ptr<LogOutput> output);
    LogWriter(std::shared_ptr<LogOutput> output, Limits limits);
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    void write(LogRecord record);
    void flush();
    bool flush(std::chrono::milliseconds bound);
    void shutdown();
    bool shutdown(std::chrono::milliseconds bound);

private:
    void run();
    bool flushWithin(std::optional<std::chrono::milliseconds> bound);
    void requestStop();
    void join();
    void startThread();
    bool waitForRoom(std::unique_lock<std::mutex>& lock, std::size_t bytes);
    void queueDroppedNotice(bool toJournal);
    void enqueue(LogRecord record);
    void writeQueueHere();
    void writeBatch(const std::vector<LogRecord>& batch);

    std::shared_ptr<LogOutput> output_;
    Limits limits_;

    std::mutex mutex_;
    std::condition_variable wakeWriter_;
    std::condition_variable progress_;
    std::vector<LogRecord> queue_;
    std::size_t queuedBytes_ = 0;
    std::uint64_t handedOver_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t dropped_ = 0;
    bool droppedToJournal_ = false;
    int waiters_ = 0;
    bool writerIdle_ = false;
    bool stopping_ = false;
    bool finished_ = false;
    std::thread thread_;
    std::once_flag joined_;
};

}  // namespace brimlet
