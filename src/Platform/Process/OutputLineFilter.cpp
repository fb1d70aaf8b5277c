/*
 * Splits standard output into lines as chunks arrive, joining a line split across reads in
 * pending_. Only lines the limit accepts are appended, until its record count is reached.
 */
#include "Platform/Process/OutputLineFilter.h"

namespace brimlet {

void OutputLineFilter::take(std::string_view bytes, std::string& kept) {
    // With `records` 0, the filter is full from the start and keeps nothing.
    while (!bytes.empty() && !isFull()) {
        const auto end = bytes.find('\n');
        if (end == std::string_view::npos) {
            pending_.append(bytes);
            return;
        }
        // A line whole within this chunk is judged in place, with no copy into pending_.
        if (pending_.empty()) {
            judge(bytes.substr(0, end), true, kept);
        } else {
            pending_.append(bytes.substr(0, end));
            judge(pending_, true, kept);
            pending_.clear();
        }
        bytes.remove_prefix(end + 1);
    }
    // Swapping with an empty string frees pending_'s buffer, which clear alone would keep.
    if (isFull()) std::string().swap(pending_);
}

void OutputLineFilter::finish(std::string& kept) {
    if (!pending_.empty() && !isFull()) judge(pending_, false, kept);
    std::string().swap(pending_);
}

void OutputLineFilter::judge(std::string_view line, bool ended, std::string& kept) {
    if (limit_.isRecord && !limit_.isRecord(line)) return;
    kept.append(line);
    if (ended) kept += '\n';
    ++keptRecords_;
}

}  // namespace brimlet
