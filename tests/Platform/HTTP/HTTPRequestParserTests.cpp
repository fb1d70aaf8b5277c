/*
 * Drives HTTPRequestParser through feed(), which reports a status and how many bytes it consumed,
 * then takeRequest() for a complete request. The tests cover piecewise input, pipelining,
 * keep-alive, malformed input, 100-continue, size and field limits with their refusal codes, Host
 * rules, path extraction, reading the head early, and body memory growth.
 */
#include <gtest/gtest.h>

#include "Platform/HTTP/HTTPRequestParser.h"

namespace brimlet::testing {
namespace {

using Status = HTTPRequestParser::Status;

TEST(HTTPRequestParser, ReadsARequestFedInAnyPieces) {
    // The chunked body is the 4-byte chunk {"a" then the 3-byte chunk :1} then the zero chunk, and
    // X-Empty carries an empty value.
    const std::string raw =
        "POST /mcp?session=1 HTTP/1.1\r\nHost: localhost:8086\r\nX-Empty:\r\ncontent-type: application/json\r\n"
        "Transfer-Encoding: chunked\r\n\r\n4\r\n{\"a\"\r\n3\r\n:1}\r\n0\r\n\r\n";
    // Feeding the whole request, 7-byte pieces and single bytes splits lines, field names and
    // chunk sizes at every boundary.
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
        // Names keep their sent spelling and order, and Transfer-Encoding stays among the fields
        // after the body is decoded.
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

    // One feed of two requests stops at the end of the first and reports exactly its length, so
    // the caller must feed the rest again.
    auto progress = parser.feed(bytes);
    ASSERT_EQ(progress.status, Status::complete);
    EXPECT_EQ(progress.consumed, first.size());
    EXPECT_EQ(parser.takeRequest().path, "/one");
    EXPECT_TRUE(parser.keepAlive());

    progress = parser.feed(std::string_view(bytes).substr(progress.consumed));
    ASSERT_EQ(progress.status, Status::complete);
    EXPECT_EQ(progress.consumed, second.size());
    EXPECT_EQ(parser.takeRequest().method, HTTPMethod::DELETE);
    // The second request's Connection: close is what ends keep-alive.
    EXPECT_FALSE(parser.keepAlive());
}

TEST(HTTPRequestParser, TellsWhetherTheConnectionMayGoOn) {
    struct Case {
        std::string raw;
        bool keepAlive;
    };
    // HTTP/1.1 keeps the connection unless it is closed; HTTP/1.0 closes unless keep-alive is
    // asked for; an Upgrade request ends it.
    std::vector<Case> cases{
        {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nHost: a\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nHost: a\r\nConnection: keep-alive\r\n\r\n", true},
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
    // No version, a field line without a colon, conflicting Content-Lengths, and a chunk size that
    // is not hex.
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
    // A complete head whose body has not arrived still needs more, and Expect: 100-continue sets
    // awaitingContinue so the caller can send the interim answer.
    EXPECT_EQ(parser.feed("POST /x HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n").status,
              Status::needMore);
    EXPECT_TRUE(parser.inRequest());
    EXPECT_TRUE(parser.awaitingContinue);
    EXPECT_EQ(parser.feed("ok").status, Status::complete);
    // Once the body completes, no request is in progress any more.
    EXPECT_FALSE(parser.inRequest());
    EXPECT_EQ(parser.takeRequest().body, "ok");
}

// Small limits: a body of 10 bytes, a head of 100 bytes, 4 fields.
HTTPRequestParser::Limits smallLimits() {
    return {.maximumBodySize = 10, .maximumHeadSize = 100, .maximumFieldCount = 4};
}

TEST(HTTPRequestParser, RefusesRequestsOverTheLimitsAsSoonAsTheyCrossThem) {
    struct Case {
        std::string name;
        std::string raw;
        Status status;
        int refusalStatus;
    };
    const std::string head = "POST /x HTTP/1.1\r\nHost: a\r\n";
    // Traces against a 10-byte body: a Content-Length of 10 completes and 11 is refused at the
    // head. Chunks of 6 then 5 are refused when the second size line is read (6+5=11), before its
    // data, while 6+4=10 completes. Against 100 head bytes, the 100-byte value and the 120-byte
    // target overflow before the head ends. Host plus A, B and C make four fields, and D makes
    // five.
    std::vector<Case> cases{
        {"a body of exactly the limit", head + "Content-Length: 10\r\n\r\n0123456789", Status::complete, 0},
        // Refused at the head: none of the body needs to arrive.
        {"a Content-Length over the limit", head + "Content-Length: 11\r\n\r\n", Status::refused, 413},
        {"a chunked body crossing the limit", head + "Transfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n5\r\n", Status::refused, 413},
        {"a chunked body within the limit", head + "Transfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n4\r\n6789\r\n0\r\n\r\n",
         Status::complete, 0},
        {"one long field line", head + "X-Long: " + std::string(100, 'v') + "\r\n", Status::refused, 431},
        {"a long target", "GET /" + std::string(120, 't') + " HTTP/1.1\r\n", Status::refused, 431},
        {"four fields", head + "A: 1\r\nB: 2\r\nC: 3\r\n\r\n", Status::complete, 0},
        {"five fields", head + "A: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\n\r\n", Status::refused, 431},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPRequestParser parser(smallLimits());
        auto progress = parser.feed(c.raw);
        EXPECT_EQ(progress.status, c.status);
        // refusalStatus stays 0 unless the request was refused.
        EXPECT_EQ(parser.refusalStatus(), c.refusalStatus);
        if (c.status == Status::refused) {
            EXPECT_FALSE(parser.errorReason().empty());
        }
    }
}

TEST(HTTPRequestParser, RefusesABodyOverSixteenMebibytesByItsAnnouncedLength) {
    const std::string head = "POST /mcp HTTP/1.1\r\nHost: localhost\r\nContent-Length: ";
    HTTPRequestParser atLimit;
    // The default limit is 16 MiB, 16777216 bytes: at the limit the parser waits for the body, and
    // one byte more is refused from the head alone.
    EXPECT_EQ(atLimit.feed(head + "16777216\r\n\r\n").status, Status::needMore);
    HTTPRequestParser overLimit;
    EXPECT_EQ(overLimit.feed(head + "16777217\r\n\r\n").status, Status::refused);
    EXPECT_EQ(overLimit.refusalStatus(), 413);
}

TEST(HTTPRequestParser, RefusesAHeadOverSixtyFourKibibytesOrAHundredFields) {
    const std::string start = "GET / HTTP/1.1\r\nHost: localhost\r\n";
    HTTPRequestParser longLine;
    // A single 64 KiB value plus its field name passes the default head limit.
    EXPECT_EQ(longLine.feed(start + "X-Long: " + std::string(64 * 1024, 'v') + "\r\n\r\n").status, Status::refused);
    EXPECT_EQ(longLine.refusalStatus(), 431);

    // Host plus X-1 to X-99 makes exactly 100 fields, which completes; adding X-100 makes 101,
    // which is refused.
    std::string hundredFields = start;  // Host and 99 more
    for (int i = 1; i < 100; ++i) hundredFields += "X-" + std::to_string(i) + ": v\r\n";
    HTTPRequestParser hundred;
    EXPECT_EQ(hundred.feed(hundredFields + "\r\n").status, Status::complete);
    HTTPRequestParser hundredAndOne;
    EXPECT_EQ(hundredAndOne.feed(hundredFields + "X-100: v\r\n\r\n").status, Status::refused);
    EXPECT_EQ(hundredAndOne.refusalStatus(), 431);
}

TEST(HTTPRequestParser, RejectsRequestsWithoutOrWithSeveralHosts) {
    struct Case {
        std::string raw;
        Status status;
    };
    // Host is required even in HTTP/1.0, and a second Host is malformed whatever its case or
    // value.
    std::vector<Case> cases{
        {"GET / HTTP/1.1\r\n\r\n", Status::malformed},
        {"GET / HTTP/1.0\r\n\r\n", Status::malformed},
        {"GET / HTTP/1.1\r\nHost: localhost\r\nHost: attacker.example\r\n\r\n", Status::malformed},
        {"GET / HTTP/1.1\r\nhost: localhost\r\nHOST: localhost\r\n\r\n", Status::malformed},
        {"GET / HTTP/1.1\r\nHost: localhost\r\n\r\n", Status::complete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        HTTPRequestParser parser;
        EXPECT_EQ(parser.feed(c.raw).status, c.status);
    }
}

TEST(HTTPRequestParser, ReadsThePathOfOriginAndAbsoluteFormTargets) {
    struct Case {
        std::string target, path;
    };
    // Query and fragment are cut off, an absolute-form target keeps only its path (scheme in any
    // case), an authority without a path gives "/", and the asterisk form stays as it is.
    std::vector<Case> cases{
        {"/mcp", "/mcp"},
        {"/mcp?x=1#top", "/mcp"},
        {"http://localhost:8086/mcp", "/mcp"},
        {"http://localhost:8086/mcp?x=1", "/mcp"},
        {"HTTP://127.0.0.1:8086/a/b", "/a/b"},
        {"http://localhost:8086", "/"},
        {"http://localhost:8086?x=1", "/"},
        {"*", "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(HTTPRequestParser::pathOf(c.target), c.path);
    }
}

TEST(HTTPRequestParser, OffersTheHeadBeforeTheBodyArrives) {
    HTTPRequestParser parser;
    // The head is not yet ended, so nothing of it is offered.
    EXPECT_EQ(parser.feed("POST /mcp HTTP/1.1\r\nHost: localhost\r\nOrigin: http://a.example\r\n").status, Status::needMore);
    EXPECT_FALSE(parser.headComplete());
    EXPECT_EQ(parser.feed("Content-Length: 1000\r\n\r\n{").status, Status::needMore);
    EXPECT_TRUE(parser.headComplete());
    // Once headComplete, requestSoFar exposes fields and path while the body is still arriving.
    EXPECT_EQ(parser.requestSoFar().headers.first("Origin"), "http://a.example");
    EXPECT_EQ(parser.requestSoFar().path, "/mcp");
    // The "{" already fed plus 999 bytes make the announced 1000.
    EXPECT_EQ(parser.feed(std::string(999, ' ')).status, Status::complete);
    EXPECT_FALSE(parser.headComplete());  // no request in progress
}

// The memory a body holds follows what has arrived, never the length its head
// announces (which costs its client nothing to write), and never passes it.
TEST(HTTPRequestParser, HoldsMemoryForTheBodyThatArrivedNotForTheOneAnnounced) {
    constexpr std::size_t announced = 4 * 1024 * 1024 - 100;
    HTTPRequestParser parser;
    ASSERT_EQ(parser.feed("POST /mcp HTTP/1.1\r\nHost: localhost\r\nContent-Length: " + std::to_string(announced) +
                          "\r\n\r\n" + std::string(1000, 'b'))
                  .status,
              Status::needMore);
    // After 1000 bytes the buffer stays well under 64 KiB although 4 MiB were announced.
    EXPECT_LT(parser.requestSoFar().body.capacity(), 64u * 1024);
    const std::string piece(1024 * 1024, 'b');
    std::size_t fed = 1000;
    while (announced - fed > piece.size()) fed += parser.feed(piece).consumed;
    ASSERT_EQ(parser.feed(std::string(announced - fed, 'b')).status, Status::complete);
    HTTPRequest request = parser.takeRequest();
    EXPECT_EQ(request.body.size(), announced);
    // The finished body's capacity equals its size, with no slack left over.
    EXPECT_EQ(request.body.capacity(), announced);
}

}  // namespace
}  // namespace brimlet::testing
