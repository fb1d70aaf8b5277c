/*
 * Checks HTTPFields, a header list whose names match in any case but keep their spelling and
 * order, and the name tables for HTTP methods and status reason phrases.
 */
#include <gtest/gtest.h>

#include "Platform/HTTP/HTTPFields.h"
#include "Platform/HTTP/HTTPMethod.h"
#include "Platform/HTTP/HTTPResponse.h"

namespace brimlet::testing {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

TEST(HTTPFields, LooksUpAndSetsNamesInAnyCase) {
    // The same name appears twice, in two different cases.
    HTTPFields fields{{"Content-Type", "a"}, {"mcp-session-id", "1"}, {"X-Other", "b"}, {"MCP-Session-Id", "2"}};
    // Lookup returns the value of the earliest match in insertion order.
    EXPECT_EQ(fields.first("Mcp-Session-Id"), "1");
    EXPECT_TRUE(fields.contains("CONTENT-TYPE"));
    EXPECT_FALSE(fields.contains("Content"));

    fields.set("Mcp-Session-Id", "3");
    // set rewrote the first match in place with the new spelling and value, and dropped the later
    // duplicate.
    EXPECT_EQ(fields.all(), (Fields{{"Content-Type", "a"}, {"Mcp-Session-Id", "3"}, {"X-Other", "b"}}));
    fields.add("x-other", "c");
    // remove drops every match in any case, here both "X-Other" and "x-other".
    fields.remove("X-OTHER");
    // Setting an absent name appends it at the end.
    fields.set("Vary", "Origin");
    EXPECT_EQ(fields.all(), (Fields{{"Content-Type", "a"}, {"Mcp-Session-Id", "3"}, {"Vary", "Origin"}}));
}

TEST(HTTPFields, NamesMethodsAndStatuses) {
    for (auto method : {HTTPMethod::GET, HTTPMethod::HEAD, HTTPMethod::POST, HTTPMethod::PUT, HTTPMethod::DELETE,
                        HTTPMethod::OPTIONS, HTTPMethod::PATCH}) {
        EXPECT_EQ(httpMethodFromString(toString(method)), method);
    }
    // Method names match case-sensitively; lowercase and unknown names both map to other.
    EXPECT_EQ(httpMethodFromString("get"), HTTPMethod::other);
    EXPECT_EQ(httpMethodFromString("PROPFIND"), HTTPMethod::other);

    std::vector<std::pair<int, std::string>> phrases{{200, "OK"}, {202, "Accepted"}, {204, "No Content"},
                                                     {400, "Bad Request"}, {403, "Forbidden"}, {404, "Not Found"},
                                                     {500, "Internal Server Error"}, {299, ""}};
    for (const auto& [status, phrase] : phrases) EXPECT_EQ(HTTPResponse::reasonPhrase(status), phrase) << status;
}

}  // namespace
}  // namespace brimlet::testing
