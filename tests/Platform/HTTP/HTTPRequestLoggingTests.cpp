/*
 * Checks that the request logging middleware writes exactly one record per request, naming method
 * and path, while leaving the query string and header values out of the log.
 */
#include <gtest/gtest.h>

#include "Platform/HTTP/AwaitableTestRunner.h"
#include "Platform/HTTP/RequestLoggingMiddleware.h"
#include "support/TestLogging.h"

namespace brimlet::testing {
namespace {

TEST(HTTPRequestLogging, WritesOneRecordWithMethodAndPathPerRequest) {
    // The sink is shared, so it is cleared to count only this test's records.
    TestLogging::sink().clear();
    HTTPRouter router;
    router.addMiddleware(makeRequestLoggingMiddleware(ComponentLogger("HTTPRequestLoggingTest"), LogLevel::info));
    auto responder = router.buildResponder();

    HTTPRequest request;
    request.method = HTTPMethod::GET;
    request.methodText = "GET";
    request.target = "/nowhere?token=secret-query";
    request.path = "/nowhere";
    request.headers.add("Authorization", "Bearer secret-token");
    // The router has no routes, so the request ends as a 404.
    auto response = runAwaitable([&]() -> asio::awaitable<HTTPResponse> { co_return co_await responder(request); });

    EXPECT_EQ(response.status, 404);  // logged although no route answers
    auto texts = TestLogging::sink().texts("HTTPRequestLoggingTest");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("method=GET"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("path=/nowhere"), std::string::npos) << texts[0];
    // "secret" appears only in the query and in Authorization, so the record must log the path
    // rather than the target and no header values.
    EXPECT_EQ(texts[0].find("secret"), std::string::npos) << texts[0];
}

}  // namespace
}  // namespace brimlet::testing
