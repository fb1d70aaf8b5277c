#include <gtest/gtest.h>

#include "Platform/HTTP/HTTPRequestParser.h"

namespace brimlet::testing {
namespace {

using Status = HTTPRequestParser::Status;

TEST(HTTPRequestParser, ReadsARequestFedInAnyPieces) {
    const std::string raw =
        "POST /mcp?session=1 HTTP/1.1\r\nHost: localhost:8086\r\nX-Empty:\r\ncontent-type: application/json\r\n"
        "Transfer-Encoding: chunked\r\n\r\n4\r\n{\"a\"\r\n3\r\n:1}\r\n0\r\n\r\n";
    for (std::size_t pieceSize : {raw.size(), std::size_t(7), std::size_t(1)}) {
        SCOPED_TRACE(pieceSize);
        HTTPRequestParser parser;
        Status status = Status::needMore;
        for (std::size_t offset = 0; offset < raw.size(); offset += pieceSize) {
            auto progress = parser.feed(std::string_view(raw).substr(offset, pieceSize));
            status = progress.status;
            if (status != Status::needMore) break;
        }
        ASSERT_EQ(status, Status::complete);
        HTTPRequest request = parser.takeRequest();
        EXPECT_EQ(request.method, HTTPMethod::POST);
        EXPECT_EQ(request.methodText, "POST");
        EXPECT_EQ(request.target, "/mcp?session=1");
        EXPECT_EQ(request.path, "/mcp");
        EXPECT_EQ(request.body, "{\"a\":1}");
        EXPECT_EQ(request.headers.all(), (std::vector<std::pair<std::string, std::string>>{
                                             {"Host", "localhost:8086"},
                                             {"X-Empty", ""},
                                             {"content-type", "application/json"},
                                             {"Transfer-Encoding", "chunked"}}));
        EXPECT_TRUE(parser.keepAlive());
    }
}

TEST(HTTPRequestParser, StopsAfterEachOfPipelinedRequests) {
    const std::string first = "GET /one HTTP/1.1\r\nHost: a\r\n\r\n";
    const std::string second = "DELETE /two HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    std::string bytes = first + second;
    HTTPRequestParser parser;

    auto progress = parser.feed(bytes);
    ASSERT_EQ(progress.status, Status::complete);
    EXPECT_EQ(progress.consumed, first.size());
    EXPECT_EQ(parser.takeRequest().path, "/one");
    EXPECT_TRUE(parser.keepAlive());

    progress = parser.feed(std::string_view(bytes).substr(progress.consumed));
    ASSERT_EQ(progress.status, Status::complete);
    EXPECT_EQ(progress.consumed, second.size());
    EXPECT_EQ(parser.takeRequest().method, HTTPMethod::DELETE);
    EXPECT_FALSE(parser.keepAlive());
}

TEST(HTTPRequestParser, TellsWhetherTheConnectionMayGoOn) {
    struct Case {
        std::string raw;
        bool keepAlive;
    };
    std::vector<Case> cases{
        {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", false},
        {"GET / HTTP/1.0\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nHost: a\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        HTTPRequestParser parser;
        ASSERT_EQ(parser.feed(c.raw).status, Status::complete);
        EXPECT_EQ(parser.keepAlive(), c.keepAlive);
    }
}

TEST(HTTPRequestParser, RejectsMalformedRequests) {
    for (std::string raw : {"GARBAGE\r\n\r\n", "GET / HTTP/1.1\r\nBad Header\r\n\r\n",
                            "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
                            "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nnothex\r\n"}) {
        SCOPED_TRACE(raw);
        HTTPRequestParser parser;
        EXPECT_EQ(parser.feed(raw).status, Status::malformed);
        EXPECT_FALSE(parser.errorReason().empty());
    }
}

TEST(HTTPRequestParser, MarksRequestsInProgressAndContinueExpectations) {
    HTTPRequestParser parser;
    EXPECT_FALSE(parser.inRequest());
    EXPECT_EQ(parser.feed("POST /x HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n").status, Status::needMore);
    EXPECT_TRUE(parser.inRequest());
    EXPECT_TRUE(parser.awaitingContinue);
    EXPECT_EQ(parser.feed("ok").status, Status::complete);
    EXPECT_FALSE(parser.inRequest());
    EXPECT_EQ(parser.takeRequest().body, "ok");
}

}  // namespace
}  // namespace brimlet::testing
