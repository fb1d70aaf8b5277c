/*
 * Turns a configuration into a shared policy once. Then, for each request, it passes the request
 * on, refuses it, answers the preflight, or marks the handler's answer.
 */
#include "Platform/HTTP/CORSMiddleware.h"

#include <algorithm>
#include <memory>

#include "Platform/HTTP/HTTPErrorResponse.h"

namespace brimlet {
namespace {

// Lowers each byte as ASCII; the unsigned char keeps tolower's argument in range for bytes above
// 0x7F.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Joins with comma and space: {GET, POST} gives "GET, POST", and no items give an empty text.
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += ", ";
        text += item;
    }
    return text;
}

// What the layer sends, worked out once when it is made.
struct CORSPolicy {
    std::string allowedHeaders;
    std::string allowedMethods;
    std::function<bool(const std::string&)> admitsOrigin;

    // No admission rule admits no origin.
    bool admits(const std::string& origin) const { return admitsOrigin && admitsOrigin(origin); }

    // Only the origin that asked is echoed, never a wildcard; Vary tells caches that the answer
    // depends on Origin.
    HTTPResponse preflightAnswer(const std::string& origin) const {
        HTTPResponse response;
        response.status = 204;
        response.headers.add("Access-Control-Allow-Origin", origin);
        response.headers.add("Access-Control-Allow-Headers", allowedHeaders);
        response.headers.add("Access-Control-Allow-Methods", allowedMethods);
        response.headers.add("Vary", "Origin");
        return response;
    }
};

void markAllowedOrigin(HTTPResponse& response, const std::string& origin) {
    // Uses set, not add, so any Access-Control-Allow-Origin the handler already put is replaced by
    // the request's origin.
    response.headers.set("Access-Control-Allow-Origin", origin);
    response.headers.add("Vary", "Origin");
}

asio::awaitable<HTTPResponse> applyCORS(std::shared_ptr<const CORSPolicy> policy, HTTPRequest& request,
                                        const HTTPHandler& next) {
    auto origin = request.headers.first("Origin");
    // Without an Origin header the policy is never consulted.
    if (!origin) co_return co_await next(request);
    if (!policy->admits(*origin)) co_return makeHTTPErrorResponse(403, "Forbidden");
    // Any OPTIONS request from an admitted origin is answered here and never reaches the next
    // handler.
    if (request.method == HTTPMethod::OPTIONS) co_return policy->preflightAnswer(*origin);

    HTTPResponse response = co_await next(request);
    markAllowedOrigin(response, *origin);
    co_return response;
}

}  // namespace

HTTPMiddleware makeCORSMiddleware(CORSConfiguration configuration) {
    std::vector<std::string> headers;
    for (auto& header : configuration.allowedHeaders) headers.push_back(lowercased(header));
    auto policy = std::make_shared<const CORSPolicy>(
        CORSPolicy{joined(headers), joined(configuration.allowedMethods), std::move(configuration.admitsOrigin)});
    // The lambda holds the policy by shared pointer, so every copy of the middleware shares it.
    return [policy](HTTPRequest& request, const HTTPHandler& next) { return applyCORS(policy, request, next); };
}

}  // namespace brimlet
