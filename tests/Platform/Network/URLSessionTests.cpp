/*
 * Checks URL building and single GET requests against a local fake web service. URLQuery must
 * percent-encode values so that they cannot add parameters or path parts. URLSession must return
 * status and body for any status, send the given headers and not follow redirects. It must refuse
 * plain http off loopback and other schemes, keep the query out of refusal messages, and throw
 * URLSessionError on a time-out or a refused connection.
 */
#include <gtest/gtest.h>

#include "Platform/Network/URLQuery.h"
#include "Platform/Network/URLSession.h"
#include "Platform/Network/URLSessionError.h"
#include "support/FakeWebService.h"

namespace brimlet::testing {
namespace {

TEST(URLQueryTest, ValuesCannotChangeTheAddressStructure) {
    // Only the letters and "~._-" stay as they are; space, "&", "=", "/", "?", "#", "%" and each
    // UTF-8 byte of "é" (%C3%A9) are encoded.
    EXPECT_EQ(URLQuery::percentEncode("a b&c=d/e?f#g%é~._-"), "a%20b%26c%3Dd%2Fe%3Ff%23g%25%C3%A9~._-");
    // Trailing slashes of the base and the leading slash of the path join into one, and
    // "x&admin=1" stays inside the value of q.
    EXPECT_EQ(URLQuery::make("http://host:1/base//", "/search", {{"q", "x&admin=1"}, {"limit", "5"}}),
              "http://host:1/base/search?q=x%26admin%3D1&limit=5");
    EXPECT_EQ(URLQuery::make("https://host", "/p", {}), "https://host/p");
}

TEST(URLSessionTest, AnswersStatusAndBodyAndSendsHeaders) {
    FakeWebService service;
    service.answer("/ok", R"({"fine":true})");
    // A 410 comes back as an answer with its body, not as an exception.
    service.answer("/missing", R"({"error":"gone"})", 410);
    auto ok = URLSession::get({service.baseURL() + "/ok?x=1", {{"User-Agent", "Brimlet/test"}}});
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, R"({"fine":true})");
    EXPECT_EQ(service.lastHeader("User-Agent"), "Brimlet/test");
    auto gone = URLSession::get({service.baseURL() + "/missing"});
    EXPECT_EQ(gone.status, 410);
    EXPECT_EQ(gone.body, R"({"error":"gone"})");
}

TEST(URLSessionTest, DoesNotFollowRedirects) {
    FakeWebService service;
    service.answer("/moved", "", 302);
    EXPECT_EQ(URLSession::get({service.baseURL() + "/moved"}).status, 302);
    // The fake saw only one request, so the 302 was not followed.
    EXPECT_EQ(service.targets().size(), 1u);
}

TEST(URLSessionTest, RefusesPlainHTTPOffLoopbackAndOtherSchemes) {
    for (const char* url : {"http://example.com/x", "http://10.0.0.1/x", "ftp://127.0.0.1/x", "file:///etc/passwd",
                            "not an address"}) {
        EXPECT_THROW(URLSession::get({url}), URLSessionError) << url;
    }
    EXPECT_TRUE(URLSession::isLoopback("http://localhost:8080/a"));
    EXPECT_TRUE(URLSession::isLoopback("http://[::1]:8080/a"));
    EXPECT_FALSE(URLSession::isLoopback("https://nominatim.openstreetmap.org"));
    EXPECT_FALSE(URLSession::isLoopback("http://127.0.0.1.example.com/"));
}

// The query carries the caller's words and stays out of the refusal, which
// ends up in error logs.
TEST(URLSessionTest, ARefusalNamesTheAddressWithoutItsQuery) {
    struct Case {
        const char* url;
        const char* message;
    };
    const Case cases[] = {
        {"http://example.com/search?q=Secret%20Place&format=jsonv2",
         "Only https addresses may be fetched: http://example.com/search"},
        {"ftp://127.0.0.1/x#Secret", "Only https addresses may be fetched: ftp://127.0.0.1/x"},
        {"not an address?q=Secret", "The address is not valid: not an address"},
    };
    for (const auto& c : cases) {
        try {
            URLSession::get({c.url});
            ADD_FAILURE() << "fetched " << c.url;
        } catch (const URLSessionError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(URLSessionTest, AnUnansweredRequestEndsAtItsTimeOut) {
    FakeWebService service;
    service.answerSlowly("/slow", "{}", std::chrono::milliseconds(1500));
    // Without the time-out the answer would arrive, so only the time-out makes this throw.
    EXPECT_THROW(URLSession::get({service.baseURL() + "/slow", {}, std::chrono::milliseconds(200)}), URLSessionError);
}

TEST(URLSessionTest, ANobodyListeningAddressIsAnError) {
    unsigned short port = findFreePort();
    EXPECT_THROW(URLSession::get({"http://127.0.0.1:" + std::to_string(port) + "/"}), URLSessionError);
}

}  // namespace
}  // namespace brimlet::testing
