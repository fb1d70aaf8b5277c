/*
 * Classifies JSON-RPC 2.0 text as Request or Response records and writes the few replies the
 * transport makes itself. decodeObject screens the text before parsing it. The parse*Object
 * functions take its optional result, so a caller that has already decoded a body can classify it
 * without parsing again. Replies are built as JSON values and serialized by encode.
 */
#include "Services/JSONRPCEnvelope.h"

#include <nlohmann/json.hpp>

#include "Platform/JSON/JSONNesting.h"
#include "Platform/MCP/MCPServer.h"
#include "Platform/MCP/ServerCapabilities.h"
#include "Services/MCPServerIdentity.h"

namespace brimlet {
namespace {

// An absent id becomes JSON null. A present one is turned back into nlohmann JSON through
// JSONValue.
nlohmann::json idOrNull(const std::optional<RequestId>& id) {
    return id ? id->value().toJSON() : nlohmann::json(nullptr);
}

// Only a text that starts as an object can be one: any other (a batch above
// all, however large) is refused without being parsed.
bool startsAsObject(const std::string& text) {
    // Only JSON whitespace is skipped. An empty or all-whitespace text yields npos and is refused.
    auto first = text.find_first_not_of(" \t\n\r");
    return first != std::string::npos && text[first] == '{';
}

}  // namespace

std::optional<nlohmann::json> JSONRPCEnvelope::decodeObject(const std::string& text) {
    if (!startsAsObject(text) || !JSONNesting::isWithinLimit(text)) return std::nullopt;
    // With exceptions off, malformed input gives a discarded value instead of throwing, so every
    // failure ends as nullopt.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

std::string JSONRPCEnvelope::encode(const nlohmann::json& message) {
    // Indent -1 gives compact single-line output. The replace handler writes invalid UTF-8 as the
    // replacement character, where dump would otherwise throw.
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

JSONRPCEnvelope::Request JSONRPCEnvelope::parseRequest(const std::string& body) {
    return parseRequestObject(decodeObject(body));
}

// Valid: "jsonrpc" is "2.0" and "method" a string (a request or notification),
// or there is no "method" and a "result" or "error" (a client's response).
JSONRPCEnvelope::Request JSONRPCEnvelope::parseRequestObject(const std::optional<nlohmann::json>& object) {
    Request parsed;
    if (!object) return parsed;
    auto method = object->find("method");
    // A non-string "method" stays unset here but still counts as present below, so the message is
    // neither a response nor valid.
    if (method != object->end() && method->is_string()) parsed.method = method->get<std::string>();
    if (auto id = object->find("id"); id != object->end()) parsed.id = RequestId(JSONValue::fromJSON(*id));
    parsed.isNotification = !parsed.id.has_value();
    bool hasMethod = method != object->end();
    parsed.isResponse = !hasMethod && (object->contains("result") || object->contains("error"));
    auto version = object->find("jsonrpc");
    bool isVersion2 = version != object->end() && version->is_string() && version->get<std::string>() == "2.0";
    // Example: {"jsonrpc":"2.0","method":"ping"} is valid; {"result":{}} is valid as a response
    // with no version; {"method":"ping"} with no version is invalid.
    parsed.isValid = parsed.isResponse || (parsed.method && isVersion2);
    return parsed;
}

JSONRPCEnvelope::Response JSONRPCEnvelope::parseResponse(const std::string& message) {
    return parseResponseObject(decodeObject(message));
}

JSONRPCEnvelope::Response JSONRPCEnvelope::parseResponseObject(const std::optional<nlohmann::json>& object) {
    Response parsed;
    if (!object) return parsed;
    auto id = object->find("id");
    if (id == object->end()) return parsed;
    parsed.id = RequestId(JSONValue::fromJSON(*id));
    parsed.isResponse = object->contains("result") || object->contains("error");
    return parsed;
}

std::string JSONRPCEnvelope::initializeResponse(const std::optional<RequestId>& id) {
    nlohmann::json result = {
        {"protocolVersion", MCPServer::protocolVersion},
        {"serverInfo", {{"name", MCPServerIdentity::name}, {"version", MCPServerIdentity::version}}},
        {"capabilities", MCPServerIdentity::capabilities().toJSON().toJSON()},
    };
    nlohmann::json response = {{"jsonrpc", "2.0"}, {"id", idOrNull(id)}, {"result", std::move(result)}};
    return encode(response);
}

std::string JSONRPCEnvelope::errorResponse(const std::optional<RequestId>& id, int code, const std::string& message) {
    nlohmann::json refusal = {{"jsonrpc", "2.0"}, {"id", idOrNull(id)}, {"error", {{"code", code}, {"message", message}}}};
    return encode(refusal);
}

}  // namespace brimlet
