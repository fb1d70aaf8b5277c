#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// Puts outside text into AppleScript source: every text a script builder
// places between double quotes goes through `escaped`, so no value can end the
// string literal or change what the script does.
class AppleScriptString {
public:
    // The text as the body of an AppleScript string literal: each backslash
    // doubled, then each double quote preceded by a backslash; line feed,
    // carriage return and tab written as AppleScript's own escapes "\n", "\r"
    // and "\t" (the same characters once compiled). A NUL character cannot
    // be carried in script source and is left out; every other character
    // passes unchanged.
    static std::string escaped(std::string_view text);

    // The text as a complete string literal, double quotes included.
    static std::string literal(std::string_view text);
};

}  // namespace brimlet
