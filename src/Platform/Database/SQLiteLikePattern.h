#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// Text matched literally by SQLite's LIKE. A search text bound into a pattern
// such as `column LIKE '%' || ? || '%' ESCAPE '\'` would otherwise give "%"
// and "_" their pattern meaning ("%" alone matches every row); bound as
// literal(text), with `ESCAPE '\'` beside every LIKE that reads it, each
// character matches only itself (letter case aside, as LIKE compares).
class SQLiteLikePattern {
public:
    // The text with "%", "_" and "\" each written after the escape "\".
    static std::string literal(std::string_view text);
};

}  // namespace brimlet
