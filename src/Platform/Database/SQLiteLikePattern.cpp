#include "Platform/Database/SQLiteLikePattern.h"

namespace brimlet {

std::string SQLiteLikePattern::escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '%' || c == '_') escaped.push_back('\\');
        escaped.push_back(c);
    }
    return escaped;
}

std::string SQLiteLikePattern::containing(std::string_view text) { return "%" + escape(text) + "%"; }

}  // namespace brimlet
