#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tools/Common/CountRange.h"
#include "Tools/Common/ToolArguments.h"

namespace brimlet {

// Reads a tool call's arguments by JSON kind: a value of another kind than
// the one asked for counts as absent (a date sent as a number, a flag sent as
// the text "true", a limit sent as 5.0). A number argument takes either kind
// of JSON number, since writers drop the ".0" of a whole one.
class ToolArgumentReader {
public:
    explicit ToolArgumentReader(const ToolArguments& arguments) : arguments_(arguments) {}

    // No arguments at all, or an empty map.
    bool isEmpty() const { return !arguments_ || arguments_->empty(); }

    std::optional<std::string> string(const std::string& name) const;
    std::optional<bool> boolean(const std::string& name) const;
    std::optional<std::int64_t> integer(const std::string& name) const;
    // An integer count argument kept inside its range (see CountRange).
    std::int64_t count(const std::string& name, const CountRange& range) const { return range.clamp(integer(name)); }
    // A number of either JSON kind: 48 reads as 48.0.
    std::optional<double> number(const std::string& name) const;
    const JSONArray* array(const std::string& name) const;
    // The string elements of an array argument in order, other elements
    // skipped; none when the argument is not an array, and none when the
    // array has elements but not one of them is a string (a list sent with
    // the wrong kind of element is a missing list, not an empty one). An
    // empty array is an empty list.
    std::optional<std::vector<std::string>> strings(const std::string& name) const;

private:
    const JSONValue* value(const std::string& name) const;

    const ToolArguments& arguments_;
};

}  // namespace brimlet
