#include "Platform/Calendar/ICalReadGate.h"

#include <algorithm>

#include "Platform/Calendar/ICalContentLines.h"
#include "Platform/Calendar/ICalParameterBound.h"

namespace brimlet {
namespace {

// The part of a text libical reads: a NUL byte ends it.
std::string_view readByLibical(std::string_view text) { return text.substr(0, text.find('\0')); }

bool continuesLine(std::string_view text, std::size_t at) {
    return at < text.size() && (text[at] == ' ' || text[at] == '\t');
}

// One content line of a text: where it lies (its folds and ending
// included) and its unfolded form without the ending.
struct ContentLine {
    std::size_t from = 0;
    std::size_t to = 0;
    std::string_view unfolded;
};

// The content line at `at`, unfolded into `buffer` only when it is folded;
// leaves `at` at the next line.
ContentLine nextLine(std::string_view text, std::size_t& at, std::string& buffer) {
    ContentLine line{at, at, {}};
    bool folded = false;
    buffer.clear();
    while (at < text.size()) {
        std::size_t newline = text.find('\n', at);
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view physical = text.substr(at, end - at);
        if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
        at = newline == std::string_view::npos ? text.size() : newline + 1;
        if (!folded && !continuesLine(text, at)) {
            line.unfolded = physical;
            break;
        }
        folded = true;
        buffer.append(physical);
        if (!continuesLine(text, at)) break;
        ++at;  // the space or tab a fold puts before the line's next part
    }
    line.to = at;
    if (folded) line.unfolded = buffer;
    return line;
}

// The name of an unfolded line as libical takes it: the text before its
// first ";" or ":", without the white space that ends it, in capitals;
// none for a line with neither, which libical reads as no property.
std::optional<std::string> nameOf(std::string_view unfolded) {
    if (unfolded.find_first_of(";:") == std::string_view::npos) return std::nullopt;
    return ICalContentLines::name(unfolded);
}

bool isBoundary(const std::optional<std::string>& name) { return name && (*name == "BEGIN" || *name == "END"); }

// The text without its lines of more parameters than libical is given (a
// BEGIN or END line kept with its value alone, so components nest as
// before, one without a value left out too); none when no line is past the
// bound.
std::optional<std::string> withoutCrowdedLines(std::string_view text, std::size_t& leftOut) {
    std::optional<std::string> kept;
    std::size_t copied = 0;
    std::string buffer;
    for (std::size_t at = 0; at < text.size();) {
        ContentLine line = nextLine(text, at, buffer);
        if (!ICalParameterBound::exceeds(line.unfolded)) continue;
        if (!kept) kept.emplace();
        kept->append(text.substr(copied, line.from - copied));
        copied = line.to;
        ++leftOut;
        auto name = nameOf(line.unfolded);
        std::size_t value = ICalContentLines::valueStart(line.unfolded);
        if (!isBoundary(name) || value == std::string_view::npos) continue;
        kept->append(*name).append(":").append(line.unfolded.substr(value)).append("\r\n");
    }
    if (kept) kept->append(text.substr(copied));
    return kept;
}

}  // namespace

std::size_t ICalReadGate::nesting(std::string_view text) {
    text = readByLibical(text);
    std::size_t depth = 0;
    std::size_t deepest = 0;
    std::string buffer;
    for (std::size_t at = 0; at < text.size();) {
        auto name = nameOf(nextLine(text, at, buffer).unfolded);
        if (!name) continue;
        if (*name == "BEGIN") deepest = std::max(deepest, ++depth);
        else if (*name == "END" && depth > 0) --depth;
    }
    return deepest;
}

std::optional<ICalReadGate::Refusal> ICalReadGate::refusal(std::string_view text) {
    if (nesting(text) > maximumNesting) return Refusal::overNested;
    return std::nullopt;
}

icalcomponent* ICalReadGate::parse(const std::string& text, std::optional<Refusal>* refused,
                                   std::size_t* linesLeftOut) {
    std::size_t leftOut = 0;
    auto screened = withoutCrowdedLines(readByLibical(text), leftOut);
    if (linesLeftOut) *linesLeftOut = leftOut;
    const std::string& given = screened ? *screened : text;
    auto why = refusal(given);
    if (refused) *refused = why;
    if (why) return nullptr;
    return icalparser_parse_string(given.c_str());
}

icalproperty* ICalReadGate::parseProperty(const std::string& line) {
    std::size_t leftOut = 0;
    if (withoutCrowdedLines(readByLibical(line), leftOut) || refusal(line)) return nullptr;
    return icalproperty_new_from_string(line.c_str());
}

}  // namespace brimlet
