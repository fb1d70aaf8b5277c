/*
 * Splits iCalendar text into content lines and builds them back up. unfold walks the physical
 * lines by LF and drops a trailing CR from each. It joins any line that starts with a space or tab
 * onto the line before it, without that one leading character; unfoldPrinted also strips every CR
 * left inside. fold does the reverse, cutting a line into a first part of 75 octets and later
 * parts of 74 that each begin with a space. valueStart, linePerValue and name read the head of one
 * unfolded line, and trimmedEnd and capitals make names comparable.
 */
#include "Platform/Calendar/ICalContentLines.h"

#include <algorithm>

#include "Platform/Foundation/TextTrimming.h"

namespace brimlet {
namespace {

// The octets per physical line, ending excluded; a continuation part spends one of them on its
// leading space.
constexpr std::size_t foldWidth = 75;

bool continuesLine(std::string_view physical) {
    return !physical.empty() && (physical.front() == ' ' || physical.front() == '\t');
}

bool isUTF8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::vector<std::string> ICalContentLines::unfold(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view physical = text.substr(at, end - at);
        if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
        // A continuation with nothing before it, as in a text that starts with a space, becomes a
        // line of its own with its leading space kept.
        if (continuesLine(physical) && !lines.empty()) lines.back().append(physical.substr(1));
        else lines.emplace_back(physical);
        // On the last line end is text.size(), so at passes the end and the loop stops; a text
        // ending in LF therefore yields no empty last line.
        at = end + 1;
    }
    return lines;
}

std::vector<std::string> ICalContentLines::unfoldPrinted(std::string_view text) {
    auto lines = unfold(text);
    for (auto& line : lines) line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return lines;
}

std::string ICalContentLines::fold(std::string_view line, std::string_view ending) {
    std::string folded;
    folded.reserve(line.size() + (line.size() / (foldWidth - 1) + 1) * (ending.size() + 1));
    std::size_t width = foldWidth;
    while (line.size() > width) {
        std::size_t cut = width;
        while (cut > 1 && isUTF8Continuation(line[cut])) --cut;
        folded.append(line.substr(0, cut)).append(ending).append(" ");
        line.remove_prefix(cut);
        width = foldWidth - 1;
    }
    folded.append(line).append(ending);
    return folded;
}

std::size_t ICalContentLines::valueStart(std::string_view line) {
    bool quoted = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        // A quote flips the quoted state, so a ':' inside a quoted parameter value does not end
        // the head.
        if (line[at] == '"') quoted = !quoted;
        else if (line[at] == ':' && !quoted) return at + 1;
    }
    return std::string_view::npos;
}

std::vector<std::string> ICalContentLines::linePerValue(std::string_view line) {
    std::size_t value = valueStart(line);
    if (value == std::string_view::npos || line.find(',', value) == std::string_view::npos) return {std::string(line)};
    std::string_view head = line.substr(0, value);
    std::vector<std::string> lines;
    // After the last item at reaches line.size() + 1, which ends the loop.
    for (std::size_t at = value; at <= line.size();) {
        std::size_t comma = std::min(line.find(',', at), line.size());
        // Empty items from ",," or a trailing comma make no line. Example: "EXDATE;TZID=X:A,,B"
        // gives "EXDATE;TZID=X:A" and "EXDATE;TZID=X:B", each sharing the head up to and including
        // ':'.
        if (comma > at) lines.push_back(std::string(head).append(line.substr(at, comma - at)));
        at = comma + 1;
    }
    return lines;
}

std::string ICalContentLines::name(std::string_view line) {
    // With neither ';' nor ':' in it, the whole line is taken as the name.
    return capitals(trimmedEnd(line.substr(0, line.find_first_of(";:"))));
}

std::string_view ICalContentLines::trimmedEnd(std::string_view text) {
    std::size_t end = text.find_last_not_of(TextTrimming::whiteSpace);
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string ICalContentLines::capitals(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

}  // namespace brimlet
