/*
 * Maps an HTTP status code to its standard reason phrase by searching a fixed table of code and
 * phrase pairs; a code missing from the table gets an empty phrase.
 */
#include "Platform/HTTP/HTTPResponse.h"

#include <utility>

namespace brimlet {
namespace {

// Each of the 45 codes appears once, so the first match is the only match. The ascending order
// only helps reading, because the lookup scans every entry.
constexpr std::pair<int, std::string_view> reasonPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {422, "Unprocessable Content"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
};

}  // namespace

// The standard phrase of a status; the empty text for a status without one.
std::string_view HTTPResponse::reasonPhrase(int status) {
    // Linear scan: 431 returns "Request Header Fields Too Large", while 418 or 299 reach the end
    // of the table without a match.
    for (const auto& [code, phrase] : reasonPhrases) {
        if (code == status) return phrase;
    }
    // formatResponseHead then writes a status line such as "HTTP/1.1 418 " followed directly by
    // CRLF.
    return "";
}

}  // namespace brimlet
