/*
 * Stores log entries in memory for tests to inspect. Every method takes the same mutex, so entries
 * written from logging threads and reads from a test can interleave. Each read works on the
 * entries as they are at that moment.
 */
#include "Platform/Logging/MemoryLogSink.h"

namespace brimlet {

void MemoryLogSink::write(LogEntry entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

// Returns a copy of the entries, so the caller can keep reading while more entries are written.
std::vector<LogEntry> MemoryLogSink::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// An empty category selects every entry; otherwise only exact category matches are kept, in write
// order.
std::vector<std::string> MemoryLogSink::texts(const std::string& category) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const auto& entry : entries_)
        if (category.empty() || entry.category == category) result.push_back(entry.text);
    return result;
}

bool MemoryLogSink::contains(const std::string& text) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (entry.text == text) return true;
    return false;
}

// `rfind(prefix, 0) == 0` is a starts-with test; an empty prefix matches any entry.
bool MemoryLogSink::containsPrefix(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (entry.text.rfind(prefix, 0) == 0) return true;
    return false;
}

void MemoryLogSink::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace brimlet
