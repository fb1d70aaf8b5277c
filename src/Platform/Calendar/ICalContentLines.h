#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brimlet {

// The content lines of iCalendar text: lines ended by CRLF (or a bare LF),
// a line that starts with a space or a tab continuing the one before it.
class ICalContentLines {
public:
    // The lines of a text, each unfolded (without its ending).
    static std::vector<std::string> unfold(std::string_view text);
    // The lines of a text libical printed, unfolded, without carriage
    // returns (libical writes none inside a line, but can end a folded part
    // with a second one).
    static std::vector<std::string> unfoldPrinted(std::string_view text);
    // One line folded at 75 octets (never inside a UTF-8 character), with
    // the ending (CRLF unless given) after each part.
    static std::string fold(std::string_view line, std::string_view ending = "\r\n");
    // Where the line's value starts: one past the first ":" outside a quoted
    // parameter value; npos when there is none.
    static std::size_t valueStart(std::string_view line);
    // A line of a property whose value is a list (EXDATE, RDATE) as one line
    // per value, each with the line's name and parameters; the line itself
    // when its value is no list.
    static std::vector<std::string> linePerValue(std::string_view line);
    // The property name of a line (up to its first ";" or ":", without the
    // white space that ends it, as libical reads it), in capitals.
    static std::string name(std::string_view line);
    // A text without the white space (" \t\n\v\f\r") that ends it.
    static std::string_view trimmedEnd(std::string_view text);
    // A text with its ASCII letters in capitals (names compare so).
    static std::string capitals(std::string_view text);
};

}  // namespace brimlet
