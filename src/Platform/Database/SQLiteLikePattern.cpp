/*
 * Puts a backslash before each pattern character: "50%_off" becomes "50\%\_off", which LIKE with
 * ESCAPE '\' reads literally.
 */
#include "Platform/Database/SQLiteLikePattern.h"

namespace brimlet {

std::string SQLiteLikePattern::literal(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char character : text) {
        if (character == '%' || character == '_' || character == '\\') escaped += '\\';
        escaped += character;
    }
    return escaped;
}

}  // namespace brimlet
