#pragma once

#include <cstddef>
#include <string_view>

namespace brimlet {

// How many elements a JSON text holds (arrays, objects, member names,
// strings, numbers, true, false and null), counted in one pass without
// building anything, so that what parsing a text would cost can be judged
// before it is parsed. Text that is not JSON gets a count too; the parser
// refuses it later.
class JSONElements {
public:
    static std::size_t count(std::string_view text);
};

}  // namespace brimlet
