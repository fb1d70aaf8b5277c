/*
 * Binds a listener on a free port and checks that every acceptor it opens has FD_CLOEXEC set, so
 * child processes do not inherit its sockets.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include "Platform/HTTP/HTTPListener.h"
#include "Platform/HTTP/HTTPTestServer.h"

namespace brimlet::testing {
namespace {

TEST(HTTPListener, KeepsItsSocketsOutOfChildProcesses) {
    asio::io_context context;
    HTTPListener listener(context.get_executor());
    HTTPListener::Options options{"localhost", findFreePort(), 16, true};
    std::exception_ptr failure;
    // bind runs as a coroutine; run() returns once it has finished, and any exception it threw is
    // kept in failure.
    asio::co_spawn(context, listener.bind(options), [&](std::exception_ptr error) { failure = error; });
    context.run();
    ASSERT_EQ(failure, nullptr);
    // Guards the loop below, which would pass vacuously with no acceptors.
    ASSERT_FALSE(listener.acceptors().empty());
    for (auto& acceptor : listener.acceptors()) {
        EXPECT_NE(::fcntl(acceptor->native_handle(), F_GETFD) & FD_CLOEXEC, 0);
    }
    listener.close();
}

}  // namespace
}  // namespace brimlet::testing
