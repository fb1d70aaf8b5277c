/*
 * Builds the wire text of a response's status line and header block. The handler's headers are
 * copied in their order, except the names the server sets itself, which are matched with
 * HTTPFields::namesMatch and skipped. The server then appends the framing taken from the body
 * variant, "Connection: close" when keep-alive is off, the current Date and the Server name. The
 * result ends with the blank line, so the body can follow at once.
 */
#include "Platform/HTTP/HTTPResponseHead.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "Platform/HTTP/HTTPDate.h"

namespace brimlet {
namespace {

// Headers that the server writes itself, whatever the handler set.
bool isServerOwned(std::string_view name, bool keepAlive) {
    static constexpr std::array<std::string_view, 4> owned{"Content-Length", "Transfer-Encoding", "Date", "Server"};
    // A handler's Connection header is kept on keep-alive connections. It is dropped only when the
    // server will add "Connection: close" itself, so the head never carries two of them.
    if (!keepAlive && HTTPFields::namesMatch(name, "Connection")) return true;
    return std::any_of(owned.begin(), owned.end(), [&](std::string_view ownedName) { return HTTPFields::namesMatch(name, ownedName); });
}

void appendField(std::string& head, std::string_view name, std::string_view value) {
    head.append(name).append(": ").append(value).append("\r\n");
}

// A streamed body gets chunked framing and no length. A string body gives its byte size, and an
// empty (monostate) body gives "Content-Length: 0".
void appendFraming(std::string& head, const HTTPResponse& response) {
    if (std::holds_alternative<HTTPStreamedBody>(response.body)) {
        appendField(head, "Transfer-Encoding", "chunked");
        return;
    }
    const auto* text = std::get_if<std::string>(&response.body);
    appendField(head, "Content-Length", std::to_string(text ? text->size() : 0));
}

}  // namespace

std::string formatResponseHead(const HTTPResponse& response, std::string_view serverName, bool keepAlive) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " ";
    head.append(HTTPResponse::reasonPhrase(response.status)).append("\r\n");
    for (const auto& [name, value] : response.headers.all()) {
        if (!isServerOwned(name, keepAlive)) appendField(head, name, value);
    }
    appendFraming(head, response);
    if (!keepAlive) appendField(head, "Connection", "close");
    // Stamped when the head is formatted, not when the handler ran.
    appendField(head, "Date", formatHTTPDate(std::chrono::system_clock::now()));
    appendField(head, "Server", serverName);
    head.append("\r\n");
    return head;
}

}  // namespace brimlet
