#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace brimlet {

// Where an object's members lie in a JSON text, so that one member can be
// replaced or added while every other byte stays as it was. Meant for text
// already checked to be well-formed (StrictJSONCheck); on anything else it
// answers none rather than guess. The scan is a loop: no nesting makes it
// recurse.
struct JSONObjectMembers {
    struct Member {
        std::string name;         // decoded
        std::size_t nameStart;    // the opening quote of the name
        std::size_t valueStart;   // the value's first byte
        std::size_t valueEnd;     // one past the value's last byte
    };

    std::size_t open;   // the "{"
    std::size_t close;  // the matching "}"
    std::vector<Member> members;

    // The object whose "{" is at `open`.
    static std::optional<JSONObjectMembers> at(const std::string& text, std::size_t open);
    // The object that is the whole text (after a byte order mark and white space).
    static std::optional<JSONObjectMembers> ofDocument(const std::string& text);

    const Member* find(const std::string& name) const;
};

}  // namespace brimlet
