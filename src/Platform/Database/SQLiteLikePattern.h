#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// Outside text matched literally inside a LIKE pattern: "%", "_" and the
// escape character itself are escaped, and every LIKE that takes such a text
// names the escape character with `escapeClause`.
class SQLiteLikePattern {
public:
    static constexpr std::string_view escapeClause = " ESCAPE '\\'";

    static std::string escape(std::string_view text);
    // "%" + escaped text + "%": a substring match.
    static std::string containing(std::string_view text);
};

}  // namespace brimlet
