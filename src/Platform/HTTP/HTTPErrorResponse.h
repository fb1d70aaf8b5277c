#pragma once

#include <string_view>

#include "Platform/HTTP/HTTPResponse.h"

namespace brimlet {

// The answer made from an HTTP error: its status, "Content-Type"
// "application/json; charset=utf-8" and the compact body
// {"error":{"message":M}}.
HTTPResponse makeHTTPErrorResponse(int status, std::string_view message);

// 500 with an empty body: the answer to any failure that is not an HTTP error.
HTTPResponse makeInternalServerErrorResponse();

}  // namespace brimlet
