#include "Platform/Logging/LogWriter.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "Platform/Logging/OSLogHandler.h"
#include "Platform/Logging/StandardLogOutput.h"

namespace brimlet {

LogWriter& LogWriter::shared() {
    // Never destroyed: loggers of static objects may still write while the
    // process exits; by then the exit handler has drained and stopped the
    // thread, and what comes later is written directly.
    static LogWriter* instance = [] {
        auto* writer = new LogWriter(std::make_shared<StandardLogOutput>());
        std::atexit([] { LogWriter::shared().shutdown(exitWait); });
        return writer;
    }();
    return *instance;
}

LogWriter::LogWriter(std::shared_ptr<LogOutput> output) : LogWriter(std::move(output), Limits{}) {}

LogWriter::LogWriter(std::shared_ptr<LogOutput> output, Limits limits)
    : output_(std::move(output)), limits_(limits) {
    startThread();
}

LogWriter::~LogWriter() { shutdown(); }

void LogWriter::startThread() {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        finished_ = true;  // no thread to be had: every record is written directly
    }
}

void LogWriter::write(LogRecord record) {
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        bool toJournal = record.journalEntry.has_value();
        if (!waitForRoom(lock, record.footprint())) {
            ++dropped_;
            droppedToJournal_ = toJournal;
            return;
        }
        if (dropped_ > 0) queueDroppedNotice(droppedToJournal_);
        enqueue(std::move(record));
        if (finished_) {
            writeQueueHere();
            return;
        }
        wake = writerIdle_;
    }
    if (wake) wakeWriter_.notify_one();
}

// Once the thread has ended, the caller writes under the lock, which keeps
// late records from several threads whole and in order.
void LogWriter::writeQueueHere() {
    std::vector<LogRecord> batch;
    batch.swap(queue_);
    queuedBytes_ = 0;
    writeBatch(batch);
    written_ = handedOver_;
}

// True when the record may join the queue: it fits, the queue is empty (a
// record larger than the whole bound still goes out alone), or the writer
// has stopped taking records and writes them directly.
bool LogWriter::waitForRoom(std::unique_lock<std::mutex>& lock, std::size_t bytes) {
    auto fits = [&] { return finished_ || queue_.empty() || queuedBytes_ + bytes <= limits_.capacityBytes; };
    if (fits()) return true;
    ++waiters_;
    bool room = progress_.wait_for(lock, limits_.fullWait, fits);
    --waiters_;
    return room;
}

void LogWriter::queueDroppedNotice(bool toJournal) {
    LogEntry notice{OSLogHandler::subsystem, "LogWriter", OSLogType::error,
                    std::to_string(dropped_) + " log lines dropped"};
    dropped_ = 0;
    enqueue(toJournal ? LogRecord::journal(std::move(notice)) : LogRecord::stderrLine(notice.stderrLine()));
}

void LogWriter::enqueue(LogRecord record) {
    queuedBytes_ += record.footprint();
    queue_.push_back(std::move(record));
    ++handedOver_;
}

void LogWriter::flush() { flushWithin(std::nullopt); }

bool LogWriter::flush(std::chrono::milliseconds bound) { return flushWithin(bound); }

bool LogWriter::flushWithin(std::optional<std::chrono::milliseconds> bound) {
    std::unique_lock lock(mutex_);
    if (finished_) return true;
    if (dropped_ > 0) queueDroppedNotice(droppedToJournal_);
    std::uint64_t target = handedOver_;
    if (written_ >= target) return true;
    if (writerIdle_) wakeWriter_.notify_one();
    ++waiters_;
    auto written = [&] { return finished_ || written_ >= target; };
    bool done = true;
    if (bound) {
        done = progress_.wait_for(lock, *bound, written);
    } else {
        progress_.wait(lock, written);
    }
    --waiters_;
    return done;
}

void LogWriter::shutdown() {
    requestStop();
    join();
}

// The thread is joined only once it has finished, so that the wait keeps its
// bound; a thread still writing then stays joinable.
bool LogWriter::shutdown(std::chrono::milliseconds bound) {
    requestStop();
    {
        std::unique_lock lock(mutex_);
        if (!progress_.wait_for(lock, bound, [this] { return finished_; })) return false;
    }
    join();
    return true;
}

void LogWriter::requestStop() {
    {
        std::lock_guard lock(mutex_);
        if (dropped_ > 0) queueDroppedNotice(droppedToJournal_);
        stopping_ = true;
    }
    wakeWriter_.notify_one();
}

void LogWriter::join() {
    std::call_once(joined_, [this] {
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    });
}

void LogWriter::run() {
    std::vector<LogRecord> batch;
    std::unique_lock lock(mutex_);
    while (true) {
        writerIdle_ = true;
        wakeWriter_.wait(lock, [&] { return !queue_.empty() || stopping_; });
        writerIdle_ = false;
        if (queue_.empty()) break;  // stopping, and everything is written
        batch.swap(queue_);
        queuedBytes_ = 0;
        if (waiters_ > 0) progress_.notify_all();
        lock.unlock();
        writeBatch(batch);
        lock.lock();
        written_ += batch.size();
        batch.clear();
        if (waiters_ > 0) progress_.notify_all();
    }
    finished_ = true;
    progress_.notify_all();
}

void LogWriter::writeBatch(const std::vector<LogRecord>& batch) {
    std::string text;
    for (const auto& record : batch) {
        if (!record.journalEntry) {
            text += record.line;
        } else if (!output_->sendToJournal(*record.journalEntry)) {
            text += record.journalEntry->stderrLine();
        }
    }
    if (!text.empty()) output_->writeText(text);
}

}  // namespace brimlet
