/*
 * Finds a loopback TCP port by binding trial acceptors. Up to 200 random ports from a fixed range
 * below the ephemeral range are tried; if none binds, the kernel picks a port for a bind to port
 * 0.
 */
#include "support/FreeLoopbackPort.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <random>
#include <system_error>

namespace brimlet::testing {
namespace {

constexpr int lowestPort = 20000;
constexpr int highestPort = 32767;  // the ephemeral range starts at 32768

bool canBind(asio::io_context& context, int port) {
    asio::ip::tcp::acceptor acceptor(context);
    std::error_code error;
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.bind(endpoint, error);
    // The acceptor closes as it goes out of scope, so a port that bound is unbound again when it
    // is returned.
    return !error;
}

}  // namespace

int freeLoopbackPort() {
    asio::io_context context;
    std::mt19937 generator(std::random_device{}());
    std::uniform_int_distribution<int> ports(lowestPort, highestPort);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = ports(generator);
        if (canBind(context, port)) return port;
    }
    // A port the kernel chooses comes from its ephemeral range, not from the range above.
    asio::ip::tcp::acceptor acceptor(context, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace brimlet::testing
