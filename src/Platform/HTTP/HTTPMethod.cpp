/*
 * Converts the seven known request methods to and from their names through one shared table. Any
 * other name maps to other, and other prints as "OTHER".
 */
#include "Platform/HTTP/HTTPMethod.h"

#include <array>
#include <utility>

namespace brimlet {
namespace {

constexpr std::array<std::pair<HTTPMethod, std::string_view>, 7> methodNames{{
    {HTTPMethod::GET, "GET"},
    {HTTPMethod::HEAD, "HEAD"},
    {HTTPMethod::POST, "POST"},
    {HTTPMethod::PUT, "PUT"},
    {HTTPMethod::DELETE, "DELETE"},
    {HTTPMethod::OPTIONS, "OPTIONS"},
    {HTTPMethod::PATCH, "PATCH"},
}};

}  // namespace

// Method names are case-sensitive tokens: "get" is not GET.
HTTPMethod httpMethodFromString(std::string_view text) {
    // Exact comparison: "PATCH" gives PATCH, while "Patch" or "PROPFIND" give other.
    for (const auto& [method, name] : methodNames) {
        if (name == text) return method;
    }
    return HTTPMethod::other;
}

std::string_view toString(HTTPMethod method) {
    for (const auto& [known, name] : methodNames) {
        if (known == method) return name;
    }
    return "OTHER";
}

}  // namespace brimlet
