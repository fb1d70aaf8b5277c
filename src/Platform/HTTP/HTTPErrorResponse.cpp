#include "Platform/HTTP/HTTPErrorResponse.h"

#include <nlohmann/json.hpp>

namespace brimlet {
namespace {

std::string errorBody(std::string_view message) {
    nlohmann::json body{{"error", {{"message", std::string(message)}}}};
    // Compact, and invalid UTF-8 in a message never makes the answer fail.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

HTTPResponse makeHTTPErrorResponse(int status, std::string_view message) {
    HTTPResponse response;
    response.status = status;
    response.headers.set("Content-Type", "application/json; charset=utf-8");
    response.body = errorBody(message);
    return response;
}

HTTPResponse makeInternalServerErrorResponse() {
    HTTPResponse response;
    response.status = 500;
    return response;
}

}  // namespace brimlet
