#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Platform/Logging/LogOutput.h"

namespace brimlet::testing {

// Keeps what a log writer puts out, and on which threads. It can hold the
// writer inside its next stderr write until the test lets it go, and it can
// refuse journal entries.
class RecordingLogOutput : public LogOutput {
public:
    explicit RecordingLogOutput(bool journalTakesEntries = true) : journalTakesEntries_(journalTakesEntries) {}

    void writeText(std::string_view text) override {
        std::unique_lock lock(mutex_);
        batches_.emplace_back(text);
        threads_.push_back(std::this_thread::get_id());
        ++writesEntered_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
    }

    bool sendToJournal(const LogEntry& entry) override {
        std::lock_guard lock(mutex_);
        threads_.push_back(std::this_thread::get_id());
        if (journalTakesEntries_) journalEntries_.push_back(entry);
        return journalTakesEntries_;
    }

    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }

    void release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }

    // Waits until the writer has entered its first stderr write.
    void waitForFirstWrite() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return writesEntered_ > 0; });
    }

    std::vector<std::string> batches() const {
        std::lock_guard lock(mutex_);
        return batches_;
    }

    std::string text() const {
        std::lock_guard lock(mutex_);
        std::string all;
        for (const auto& batch : batches_) all += batch;
        return all;
    }

    std::vector<LogEntry> journalEntries() const {
        std::lock_guard lock(mutex_);
        return journalEntries_;
    }

    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    const bool journalTakesEntries_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    int writesEntered_ = 0;
    std::vector<std::string> batches_;
    std::vector<LogEntry> journalEntries_;
    std::vector<std::thread::id> threads_;
};

}  // namespace brimlet::testing
