#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// An identifier that carries one of MPD's names whole (a stored playlist's
// name is its file's name, which may hold any bytes), as text that a client
// can send back and that gives the name back byte for byte. A name that is
// UTF-8 is its own identifier, but for a "%" that two hex digits follow,
// which is written "%25"; each byte of a sequence that is not UTF-8 is
// written "%" and its two hex digits ("List\xE9" is "List%E9"). Shown as
// text, such a name has U+FFFD in place of each such sequence instead.
class MPDNameIdentifier {
public:
    static std::string of(std::string_view name);
    // The name an identifier carries. A "%" that two hex digits do not
    // follow stands for itself, so a name given as its own identifier is
    // found as well, unless it holds such a "%".
    static std::string name(std::string_view identifier);
};

}  // namespace brimlet
