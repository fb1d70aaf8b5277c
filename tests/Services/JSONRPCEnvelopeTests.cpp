/*
 * Checks that JSONRPCEnvelope builds the initialize answer and error answers as byte-exact JSON
 * texts. Each built string is compared with a literal, so spacing, key order and escaping all
 * count.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/MCP/JSONRPCError.h"
#include "Services/JSONRPCEnvelope.h"

namespace brimlet {
namespace {

// The exact texts the transport answers without the protocol server: compact,
// members in key order, ids kept as they came (kind included), null when absent.
TEST(JSONRPCEnvelopeTests, WritesItsAnswersAsExactTexts) {
    // The shared tail after the id and jsonrpc members. Keys are sorted at every level, so
    // capabilities comes before protocolVersion and serverInfo. The last brace closes the envelope
    // itself.
    const std::string initializeResult =
        R"("result":{"capabilities":{"prompts":{"listChanged":true},"resources":{"listChanged":true,"subscribe":true},)"
        R"("tools":{"listChanged":true}},"protocolVersion":"2024-11-05",)"
        R"("serverInfo":{"name":"brimlet-mcp-server","version":"1.0.0"}}})";
    struct Case {
        std::string written;
        std::string expected;
    };
    // The ids cover a number, a string with an escaped quote, absent (written as null) and a
    // fractional number, which stays 2.5. In the last message the valid two-byte sequence passes
    // unchanged, while the lone invalid byte comes out as the three-byte Unicode replacement
    // character.
    const Case cases[] = {
        {JSONRPCEnvelope::initializeResponse(RequestId(JSONValue(0))), R"({"id":0,"jsonrpc":"2.0",)" + initializeResult},
        {JSONRPCEnvelope::initializeResponse(RequestId(JSONValue("a\"b"))),
         R"({"id":"a\"b","jsonrpc":"2.0",)" + initializeResult},
        {JSONRPCEnvelope::initializeResponse(std::nullopt), R"({"id":null,"jsonrpc":"2.0",)" + initializeResult},
        {JSONRPCEnvelope::errorResponse(std::nullopt, JSONRPCError::invalidRequest, "Invalid Request"),
         R"({"error":{"code":-32600,"message":"Invalid Request"},"id":null,"jsonrpc":"2.0"})"},
        {JSONRPCEnvelope::errorResponse(RequestId(JSONValue("7")), JSONRPCError::invalidRequest,
                                        "Request ID 7 is already pending in this session"),
         R"({"error":{"code":-32600,"message":"Request ID 7 is already pending in this session"},"id":"7","jsonrpc":"2.0"})"},
        {JSONRPCEnvelope::errorResponse(RequestId(JSONValue(2.5)), -1, "caf\xC3\xA9 \xFF"),
         "{\"error\":{\"code\":-1,\"message\":\"caf\xC3\xA9 \xEF\xBF\xBD\"},\"id\":2.5,\"jsonrpc\":\"2.0\"}"},
    };
    // Plain string equality, not parsed JSON, so any reordering or added whitespace in the writer
    // fails here.
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);
}

}  // namespace
}  // namespace brimlet
