/*
 * The known HTTP request methods, with other for the rest, and their conversions to and from text.
 */
#pragma once

#include <string_view>

namespace brimlet {

enum class HTTPMethod { GET, HEAD, POST, PUT, DELETE, OPTIONS, PATCH, other };

HTTPMethod httpMethodFromString(std::string_view text);
std::string_view toString(HTTPMethod method);

}  // namespace brimlet
