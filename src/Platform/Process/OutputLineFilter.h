#pragma once

#include <string>
#include <string_view>

#include "Platform/Process/OutputLineLimit.h"

namespace brimlet {

// Keeps what an OutputLineLimit lets through of one run's standard output, as
// it is read: the kept lines, each with its line feed, in order. Holds the
// line being read until its line feed comes, and nothing once the limit's
// records are kept. One per run.
class OutputLineFilter {
public:
    explicit OutputLineFilter(OutputLineLimit limit) : limit_(std::move(limit)) {}

    // Takes the next bytes read and appends to `kept` the lines they complete
    // that are kept.
    void take(std::string_view bytes, std::string& kept);
    // Takes the end of the output: a last line without a line feed is judged
    // as it stands.
    void finish(std::string& kept);

private:
    bool isFull() const { return keptRecords_ >= limit_.records; }
    void judge(std::string_view line, bool ended, std::string& kept);

    OutputLineLimit limit_;
    std::string pending_;
    std::size_t keptRecords_ = 0;
};

}  // namespace brimlet
