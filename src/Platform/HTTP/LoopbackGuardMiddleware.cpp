#include "Platform/HTTP/LoopbackGuardMiddleware.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "Platform/Foundation/TextTrimming.h"
#include "Platform/HTTP/HTTPErrorResponse.h"
#include "Platform/HTTP/HTTPFields.h"

namespace brimlet {
namespace {

constexpr std::array<std::string_view, 3> loopbackNames{"localhost", "127.0.0.1", "[::1]"};

bool isPortText(std::string_view text) {
    // One to five digits: "8086" passes, while "" and "123456" fail. The value is not
    // range-checked, so "99999" passes too.
    return !text.empty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Splits "name[:port]" (the name may be a bracketed IPv6 literal) into the
// name; nullopt when what follows the name is not a port.
std::optional<std::string_view> hostName(std::string_view authority) {
    // Examples: "[::1]:8086" gives "[::1]", "localhost" gives "localhost", "localhost:" fails
    // because the port text is empty, and "[::1]x" fails because "x" is not a port.
    std::size_t nameEnd = authority.size();
    if (authority.starts_with('[')) {
        auto closing = authority.find(']');
        if (closing == std::string_view::npos) return std::nullopt;
        nameEnd = closing + 1;
    } else if (auto colon = authority.find(':'); colon != std::string_view::npos) {
        nameEnd = colon;
    }
    std::string_view rest = authority.substr(nameEnd);
    // Any text after the name must be a colon followed by port digits; anything else makes the
    // whole authority nullopt.
    if (!rest.empty() && !(rest.front() == ':' && isPortText(rest.substr(1)))) return std::nullopt;
    return authority.substr(0, nameEnd);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && HTTPFields::namesMatch(text.substr(0, prefix.size()), prefix);
}

asio::awaitable<HTTPResponse> guardLoopback(HTTPRequest& request, const HTTPHandler& next) {
    // Refused before next runs, so inner middleware and the route never see the request.
    if (!isLoopbackRequest(request)) co_return makeHTTPErrorResponse(403, "Forbidden");
    co_return co_await next(request);
}

}  // namespace

bool isLoopbackHost(const std::string& hostHeader) {
    auto name = hostName(TextTrimming::trimmed(hostHeader));
    if (!name) return false;
    return std::any_of(loopbackNames.begin(), loopbackNames.end(),
                       [&](std::string_view loopback) { return HTTPFields::namesMatch(*name, loopback); });
}

bool isLoopbackRequest(const HTTPRequest& request) {
    auto host = request.headers.first("Host");
    auto origin = request.headers.first("Origin");
    // A missing Host fails, and a missing Origin is accepted.
    return host && isLoopbackHost(*host) && (!origin || isLoopbackOrigin(*origin));
}

// An origin is "scheme://host[:port]" with nothing after it; "null" and
// origins of other schemes are never loopback.
bool isLoopbackOrigin(const std::string& origin) {
    std::string_view text = TextTrimming::trimmed(origin);
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (startsWithIgnoringCase(text, scheme)) return isLoopbackHost(std::string(text.substr(scheme.size())));
    }
    return false;
}

HTTPMiddleware makeLoopbackGuardMiddleware() {
    return [](HTTPRequest& request, const HTTPHandler& next) { return guardLoopback(request, next); };
}

}  // namespace brimlet
