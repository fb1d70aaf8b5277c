#pragma once

#include <functional>
#include <string>
#include <variant>

#include <asio/awaitable.hpp>

#include "Platform/HTTP/HTTPFields.h"
#include "Platform/HTTP/HTTPResponseBodyWriter.h"

namespace brimlet {

// A streamed body: run by the connection after the head has been written; the
// body ends when the function returns.
using HTTPStreamedBody = std::function<asio::awaitable<void>(HTTPResponseBodyWriter&)>;

// An answer: status, headers and a body that is empty, one buffer, or streamed
// (sent chunked, without "Content-Length").
struct HTTPResponse {
    int status = 200;
    HTTPFields headers;
    std::variant<std::monostate, std::string, HTTPStreamedBody> body;

    static std::string_view reasonPhrase(int status);
};

}  // namespace brimlet
