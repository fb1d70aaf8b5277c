/*
 * Shields content lines that libical would drop, rewrite or fail on by hiding each one inside an
 * X-BRIMLET-KEPT-LINE property before parsing, then restoring it after printing. wrap unfolds the
 * text and percent-encodes each rule line, each line carrying Brimlet's own marks and, in a text
 * flagged unreadable, each line libical cannot parse alone. A readable rule also keeps a marked
 * copy so libical still sees the recurrence. After printing, unwrap gathers the folded parts of
 * the kept lines and writes back the decoded originals, refolded. In between, removeCopies drops
 * the marked copies, and line and remove read or delete kept lines by the name of the line held
 * inside them.
 */
#include "Platform/Calendar/ICalKeptLines.h"

#include <algorithm>

#include "Platform/Calendar/ICalContentLines.h"

namespace brimlet {
namespace {

constexpr const char* keptName = "X-BRIMLET-KEPT-LINE";
constexpr const char* copyMark = "X-BRIMLET-LIBICAL-COPY";

// Every other byte, including ':', ';', ',', quotes, spaces and '%' itself, becomes %XX, so the
// encoded value holds no delimiter of a content line and no literal '%' for decoding to misread.
bool isPlain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '=';
}

std::string encoded(std::string_view line) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(line.size() + line.size() / 2);
    for (unsigned char c : line) {
        if (isPlain(c)) {
            text.push_back(static_cast<char>(c));
        } else {
            text.push_back('%');
            // Example: ':' (0x3A) becomes "%3A".
            text.push_back(digits[c >> 4]);
            text.push_back(digits[c & 15]);
        }
    }
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Only the upper-case hex digits that encoded writes are accepted.
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decoded(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // The bound needs both digits inside the text; a '%' without two valid digits after it is
        // copied as it is.
        if (text[at] == '%' && at + 2 < text.size() && hexDigit(text[at + 1]) >= 0 && hexDigit(text[at + 2]) >= 0) {
            line.push_back(static_cast<char>(hexDigit(text[at + 1]) * 16 + hexDigit(text[at + 2])));
            at += 2;
        } else {
            line.push_back(text[at]);
        }
    }
    return line;
}

bool isRule(const std::string& name) { return name == "RRULE" || name == "EXRULE"; }

// A line of Brimlet's own marks, which a file could only hold by chance:
// kept whole too, so that it is never taken for one of Brimlet's.
bool carriesMarks(std::string_view line, const std::string& name) {
    std::size_t value = ICalContentLines::valueStart(line);
    // Only the name and parameters are searched for the copy mark, so a value that mentions it
    // does not count.
    std::string head = ICalContentLines::capitals(line.substr(0, value == std::string_view::npos ? line.size() : value));
    return name == keptName || head.find(copyMark) != std::string::npos;
}

bool isStructure(const std::string& name) { return name == "BEGIN" || name == "END"; }

// Whether libical reads the line alone without an error.
bool libicalReads(const std::string& line) {
    icalproperty* property = icalproperty_new_from_string(line.c_str());
    if (!property) return false;
    icalproperty_free(property);
    return true;
}

// libical's copy of a rule, marked (its parameters are the file's).
std::string markedCopy(const std::string& line, std::size_t nameLength) {
    // The mark goes right after the name, ahead of the line's own parameters. Example:
    // "RRULE:FREQ=DAILY" becomes "RRULE;X-BRIMLET-LIBICAL-COPY=1:FREQ=DAILY".
    return line.substr(0, nameLength) + ";" + copyMark + "=1" + line.substr(nameLength);
}

bool holds(std::string_view text, std::string_view capitals) {
    // Letters of the text match in either case, so the pattern must be given in capitals.
    auto sameLetter = [](char a, char b) { return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b; };
    return std::search(text.begin(), text.end(), capitals.begin(), capitals.end(), sameLetter) != text.end();
}

// Whether a text can hold a line to keep whatever libical reads (a rule, or
// one of Brimlet's marks), looked for without copying it.
bool needsKeeping(std::string_view text) { return holds(text, "RULE") || holds(text, "X-BRIMLET-"); }

}  // namespace

std::string ICalKeptLines::wrap(std::string_view text, bool unreadable) {
    // A readable text with nothing to keep passes through byte for byte; any other comes out with
    // every line unfolded and ended by CRLF.
    if (!unreadable && !needsKeeping(text)) return std::string(text);
    std::string result;
    result.reserve(text.size() + text.size() / 4);
    for (const std::string& line : ICalContentLines::unfold(text)) {
        std::string name = ICalContentLines::name(line);
        bool rule = isRule(name);
        bool keep = rule || carriesMarks(line, name) ||
                    (unreadable && !line.empty() && !isStructure(name) && !libicalReads(line));
        if (!keep) {
            result.append(line).append("\r\n");
            continue;
        }
        result.append(keptName).append(":").append(encoded(line)).append("\r\n");
        // A readable rule also gets a copy for libical to use, bearing the mark that isCopy and
        // removeCopies look for; the kept line is the one unwrap restores.
        if (rule && !carriesMarks(line, name) && libicalReads(line))
            result.append(markedCopy(line, name.size())).append("\r\n");
    }
    return result;
}

std::string ICalKeptLines::unwrap(std::string_view printed) {
    std::string prefix = std::string(keptName) + ":";
    // Printed text without a kept line comes back unchanged.
    if (printed.find(prefix) == std::string_view::npos) return std::string(printed);
    std::string result;
    result.reserve(printed.size());
    std::string kept;  // the wrapped line being gathered from its parts
    auto putBack = [&] {
        if (kept.empty()) return;
        // The original line is refolded with CRLF endings, whatever endings the printed text used.
        result.append(ICalContentLines::fold(decoded(std::string_view(kept).substr(prefix.size()))));
        kept.clear();
    };
    std::size_t at = 0;
    while (at < printed.size()) {
        std::size_t end = std::min(printed.find('\n', at), printed.size());
        std::string_view physical = printed.substr(at, end - at);
        std::string_view bare = physical;
        if (!bare.empty() && bare.back() == '\r') bare.remove_suffix(1);
        bool continuation = !bare.empty() && (bare.front() == ' ' || bare.front() == '\t');
        // Continuations join only a kept line being gathered; those of other lines are copied
        // below along with their line.
        if (continuation && !kept.empty()) {
            kept.append(bare.substr(1));
        } else {
            putBack();
            if (bare.substr(0, prefix.size()) == prefix) kept.assign(bare);
            else result.append(printed.substr(at, std::min(end + 1, printed.size()) - at));
        }
        // libical can end a folded part with a second CR ("\r\r\n"); a
        // wrapped line holds none of its own.
        kept.erase(std::remove(kept.begin(), kept.end(), '\r'), kept.end());
        at = end + 1;
    }
    putBack();
    return result;
}

bool ICalKeptLines::isCopy(icalproperty* property) {
    for (icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_X_PARAMETER); parameter;
         parameter = icalproperty_get_next_parameter(property, ICAL_X_PARAMETER)) {
        const char* name = icalparameter_get_xname(parameter);
        if (name && ICalContentLines::capitals(name) == copyMark) return true;
    }
    return false;
}

void ICalKeptLines::removeCopies(icalcomponent* component) {
    std::vector<icalproperty*> copies;
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY))
        if (isCopy(property)) copies.push_back(property);
    for (icalproperty* copy : copies) {
        // Copies are gathered first and removed afterwards, so the walk over the component's
        // properties is not changed while it runs.
        icalcomponent_remove_property(component, copy);
        icalproperty_free(copy);
    }
    // Nested components at any depth lose their copies as well.
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        removeCopies(child);
}

std::string ICalKeptLines::line(icalproperty* property) {
    // Any property that is not a kept line answers empty.
    if (icalproperty_isa(property) != ICAL_X_PROPERTY) return {};
    const char* name = icalproperty_get_x_name(property);
    if (!name || ICalContentLines::capitals(name) != keptName) return {};
    icalvalue* value = icalproperty_get_value(property);
    const char* text = value ? icalvalue_get_x(value) : nullptr;
    return text ? decoded(text) : std::string();
}

void ICalKeptLines::remove(icalcomponent* component, const std::vector<std::string>& names) {
    std::vector<icalproperty*> removed;
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
        std::string kept = line(property);
        // Matches by the name of the line held inside, not the X- name; a kept line that decodes
        // to empty is never removed here.
        if (!kept.empty() && std::count(names.begin(), names.end(), ICalContentLines::name(kept)))
            removed.push_back(property);
    }
    for (icalproperty* property : removed) {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}

}  // namespace brimlet
