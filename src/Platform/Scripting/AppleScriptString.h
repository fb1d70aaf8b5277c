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
    // and "\t" (the same characters once compiled). Every other character
    // passes unchanged. A NUL character cannot be carried in script source:
    // such a text is refused (DomainError of the domain "AppleScript" with
    // `nulRefusal()` as its message) rather than changed.
    static std::string escaped(std::string_view text);

    // The text as a complete string literal, double quotes included.
    static std::string literal(std::string_view text);

    // True when the text can go into a script unchanged (it holds no NUL).
    static bool isScriptable(std::string_view text);
    // Throws the refusal that `escaped` throws when the text holds a NUL.
    static void requireScriptable(std::string_view text);
    static const std::string& nulRefusal();
};

}  // namespace brimlet
