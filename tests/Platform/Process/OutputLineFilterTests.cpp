/*
 * Checks OutputLineFilter, which takes a child's output in pieces through take and finish, and
 * appends to `kept` only whole lines that the limit's judge accepts, up to the limit's count. Each
 * case is fed at once, one byte at a time and three bytes at a time, and must keep the same text
 * each way, so a line split across calls to take is judged as one line.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Process/OutputLineFilter.h"

namespace brimlet {
namespace {

// A line is a record when it holds a '|' anywhere.
bool isRecord(std::string_view line) { return line.find('|') != std::string_view::npos; }

// The output read in pieces of `piece` bytes (0: all at once).
std::string filtered(const OutputLineLimit& limit, std::string_view output, std::size_t piece) {
    OutputLineFilter filter(limit);
    std::string kept;
    // A piece one byte longer than the output makes the whole output a single call to take; an
    // empty output makes no call and goes only through finish.
    if (piece == 0) piece = output.size() + 1;
    // substr stops at the end, so the last piece may be shorter: 10 bytes in pieces of 3 arrive as
    // 3, 3, 3 and 1.
    for (std::size_t start = 0; start < output.size(); start += piece) filter.take(output.substr(start, piece), kept);
    filter.finish(kept);
    return kept;
}

TEST(OutputLineFilterTest, KeepsWholeRecordLinesUpToTheLimitHoweverTheOutputArrives) {
    struct Case {
        const char* name;
        OutputLineLimit limit;
        std::string output;
        std::string kept;
    };
    // With no judge, every line counts toward the limit, empty ones too: a limit of 2 keeps
    // "x\n\n".
    const Case cases[] = {
        {"the first records", {2, isRecord}, "a|1\nb|2\nc|3\n", "a|1\nb|2\n"},
        {"lines that are no records are dropped", {2, isRecord}, "head\na|1\n\nbroken\nb|2\nc|3\n", "a|1\nb|2\n"},
        {"fewer records than the limit", {5, isRecord}, "a|1\nb|2\n", "a|1\nb|2\n"},
        {"a last line without a line feed", {5, isRecord}, "a|1\nb|2", "a|1\nb|2"},
        {"a last line that is no record", {5, isRecord}, "a|1\nb", "a|1\n"},
        {"a limit of none keeps nothing", {0, isRecord}, "a|1\nb|2\n", ""},
        {"without a judge every line counts", {2, {}}, "x\n\ny\nz\n", "x\n\n"},
        {"nothing written", {2, isRecord}, "", ""},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {0, 1, 3}) EXPECT_EQ(filtered(c.limit, c.output, piece), c.kept) << c.name << ", " << piece;
    }
}

}  // namespace
}  // namespace brimlet
