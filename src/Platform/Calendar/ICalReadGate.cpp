#include "Platform/Calendar/ICalReadGate.h"

#include <algorithm>

#include "Platform/Calendar/ICalContentLines.h"

namespace brimlet {
namespace {

// The part of a text libical reads: a NUL byte ends it.
std::string_view readByLibical(std::string_view text) { return text.substr(0, text.find('\0')); }

bool continuesLine(std::string_view text, std::size_t at) {
    return at < text.size() && (text[at] == ' ' || text[at] == '\t');
}

// The name of the content line at `at` as libical takes it: the text
// before its first ";" or ":" (folds unfolded), without the white space
// that ends it, in capitals; none for a line with neither, which libical
// reads as no property. Leaves `at` at the next line.
std::optional<std::string> nameOfLine(std::string_view text, std::size_t& at, std::string& name) {
    name.clear();
    bool delimited = false;
    while (at < text.size()) {
        std::size_t newline = text.find('\n', at);
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view physical = text.substr(at, end - at);
        if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
        if (!delimited) {
            std::size_t delimiter = physical.find_first_of(";:");
            delimited = delimiter != std::string_view::npos;
            name.append(physical.substr(0, delimiter));
        }
        at = newline == std::string_view::npos ? text.size() : newline + 1;
        if (!continuesLine(text, at)) break;
        ++at;  // the space or tab a fold puts before the line's next part
    }
    if (!delimited) return std::nullopt;
    return ICalContentLines::capitals(ICalContentLines::trimmedEnd(name));
}

}  // namespace

std::size_t ICalReadGate::nesting(std::string_view text) {
    text = readByLibical(text);
    std::size_t depth = 0;
    std::size_t deepest = 0;
    std::size_t at = 0;
    std::string buffer;
    while (at < text.size()) {
        auto name = nameOfLine(text, at, buffer);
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

icalcomponent* ICalReadGate::parse(const std::string& text, std::optional<Refusal>* refused) {
    auto why = refusal(text);
    if (refused) *refused = why;
    if (why) return nullptr;
    return icalparser_parse_string(text.c_str());
}

icalproperty* ICalReadGate::parseProperty(const std::string& line) {
    if (refusal(line)) return nullptr;
    return icalproperty_new_from_string(line.c_str());
}

}  // namespace brimlet
