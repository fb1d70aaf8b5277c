#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Services/RequestId.h"

namespace brimlet {

// The JSON-RPC 2.0 framing that the transport reads and writes itself: what
// kind of message a body holds, and the few answers it gives without the
// protocol server. Every text is read and written through the JSON library;
// none is matched or assembled as text.
class JSONRPCEnvelope {
public:
    struct Request {
        std::optional<std::string> method;
        std::optional<RequestId> id;
        bool isNotification = false;
        // A client's answer to a request of ours ("result" or "error", no "method").
        bool isResponse = false;
        // A well-formed JSON-RPC 2.0 request, notification or response.
        bool isValid = false;
    };
    struct Response {
        bool isResponse = false;
        std::optional<RequestId> id;
    };

    // The text as a JSON object, when it is one within the nesting limit.
    static std::optional<nlohmann::json> decodeObject(const std::string& text);
    // Compact, invalid UTF-8 replaced.
    static std::string encode(const nlohmann::json& message);

    static Request parseRequest(const std::string& body);
    static Request parseRequestObject(const std::optional<nlohmann::json>& object);
    static Response parseResponse(const std::string& message);
    static Response parseResponseObject(const std::optional<nlohmann::json>& object);

    // The answer to "initialize": protocol version, server info, capabilities.
    static std::string initializeResponse(const std::optional<RequestId>& id);
    // An error answer; a missing id is written as null.
    static std::string errorResponse(const std::optional<RequestId>& id, int code, const std::string& message);
};

}  // namespace brimlet
