#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <libical/ical.h>

namespace brimlet {

// What libical may read. Every iCalendar text Brimlet hands to libical
// passes through here, and each bound is measured on exactly that text (as
// libical reads it: up to its first NUL byte, lines unfolded), after
// whatever a caller made of a file's bytes; a text past a bound is never
// given to libical. A bound is one check in refusal(). A content line of
// more parameters than libical is given (ICalParameterBound) is left out of
// the text first (a BEGIN or END line keeps its value alone), and the
// bounds are measured on what remains.
class ICalReadGate {
public:
    // Why a text is not given to libical.
    enum class Refusal {
        // Its components nest deeper than maximumNesting: libical builds
        // and frees a tree with one call per level.
        overNested,
    };

    // The deepest nesting of components read (a VCALENDAR alone is one
    // level, an event in it two, an alarm in that three): far past any real
    // calendar, and shallow enough for libical.
    static constexpr std::size_t maximumNesting = 64;

    // Why libical may not read the text; none when it may.
    static std::optional<Refusal> refusal(std::string_view text);
    // libical's tree of a text the gate lets through; null for one it
    // refuses (with why in `refused`) or one libical reads nothing from.
    // `linesLeftOut` counts the lines kept from libical for their
    // parameters.
    static icalcomponent* parse(const std::string& text, std::optional<Refusal>* refused = nullptr,
                                std::size_t* linesLeftOut = nullptr);
    // libical's reading of one content line; null when the gate refuses it
    // (or would leave it out) or libical reads no property from it.
    static icalproperty* parseProperty(const std::string& line);

    // How deep the components of a text nest as libical reads its BEGIN
    // and END lines.
    static std::size_t nesting(std::string_view text);
};

}  // namespace brimlet
