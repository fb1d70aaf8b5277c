/*
 * Collects a component's recurrence rules as texts and builds the marked line that carries an
 * RRULE's exact text through libical. rules reads each RRULE property as libical prints it, and
 * each marked X-property by percent-decoding its value. markedLine does the reverse: it keeps only
 * the text from the line's value start on and percent-encodes it. The encoding leaves a small set
 * of bytes as they are and writes every other byte as '%' plus two capital hex digits, so decoding
 * gives back the same bytes.
 */
#include "Platform/Calendar/ICalRuleText.h"

#include <optional>

#include "Platform/Calendar/ICalContentLines.h"

namespace brimlet {
namespace {

constexpr const char* ruleMark = "X-BRIMLET-RULE";

// Bytes kept as they are; ';', ',', ':', spaces and every byte outside ASCII are escaped.
bool isPlainRuleByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '=';
}

std::string percentEncoded(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string result;
    // Room for each byte plus half again; a text with many escaped bytes still grows past it,
    // since each escaped byte takes three characters.
    result.reserve(text.size() + text.size() / 2);
    for (unsigned char c : text) {
        if (isPlainRuleByte(c)) {
            result.push_back(static_cast<char>(c));
        } else {
            result.push_back('%');
            // High four bits, then low four: ';' (0x3B) becomes "%3B".
            result.push_back(digits[c >> 4]);
            result.push_back(digits[c & 15]);
        }
    }
    return result;
}

int percentDigit(char c) {
    // Only capital hex digits are read, as percentEncoded writes them, so "%3b" stays three
    // literal bytes.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A '%' without two capital hex digits after it is copied as it stands, so a cut-off "%3"
        // at the end stays literal.
        if (text[at] == '%' && at + 2 < text.size() && percentDigit(text[at + 1]) >= 0 &&
            percentDigit(text[at + 2]) >= 0) {
            result.push_back(static_cast<char>(percentDigit(text[at + 1]) * 16 + percentDigit(text[at + 2])));
            // Skips the two digits just read; the loop's ++at then moves past the group.
            at += 2;
        } else {
            result.push_back(text[at]);
        }
    }
    return result;
}

// The rule text a marked property holds; none for any other property.
std::optional<std::string> markedRule(icalproperty* property) {
    if (icalproperty_isa(property) != ICAL_X_PROPERTY) return std::nullopt;
    const char* name = icalproperty_get_x_name(property);
    // The name is compared in capitals, so any casing of the mark matches.
    if (!name || ICalContentLines::capitals(name) != ruleMark) return std::nullopt;
    icalvalue* value = icalproperty_get_value(property);
    const char* text = value ? icalvalue_get_x(value) : nullptr;
    // A marked property without text still counts as a rule, with empty text.
    return text ? percentDecoded(text) : std::string();
}

}  // namespace

std::vector<std::string> ICalRuleText::rules(icalcomponent* component) {
    std::vector<std::string> texts;
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        // One pass over all properties, so RRULE and marked rules come out interleaved in the
        // component's order.
        if (icalproperty_isa(property) == ICAL_RRULE_PROPERTY) {
            const char* text = icalproperty_get_value_as_string(property);
            if (text) texts.emplace_back(text);
        } else if (auto rule = markedRule(property)) {
            texts.push_back(std::move(*rule));
        }
    }
    return texts;
}

std::string ICalRuleText::markedLine(std::string_view ruleLine) {
    std::size_t value = ICalContentLines::valueStart(ruleLine);
    // A line with no value start gives the mark with an empty value; the RRULE line's name and
    // parameters are never carried over.
    return std::string(ruleMark) + ":" + percentEncoded(value == std::string_view::npos ? "" : ruleLine.substr(value));
}

const char* ICalRuleText::markName() { return ruleMark; }

}  // namespace brimlet
