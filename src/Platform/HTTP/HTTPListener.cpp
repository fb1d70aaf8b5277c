/*
 * Opens one listening TCP socket per distinct address that a host name resolves to. bind resolves
 * the name, hands each endpoint to bindOne and throws only if no acceptor was made. bindOne opens,
 * configures, binds and listens in that order, passing one error code along so that the first
 * failure skips the later steps. An error meaning the address family or address is missing skips
 * that endpoint; any other error throws. The acceptors stay open until close, and port reports the
 * first one's local port.
 */
#include "Platform/HTTP/HTTPListener.h"

#include <algorithm>
#include <system_error>

#include <fcntl.h>

#include <asio/experimental/as_tuple.hpp>
#include <asio/ip/v6_only.hpp>
#include <asio/use_awaitable.hpp>

namespace brimlet {
namespace {

std::string describe(const asio::ip::tcp::endpoint& endpoint) {
    auto address = endpoint.address();
    // IPv6 addresses are bracketed so the port's colon stays apart, e.g. "[::1]:8080".
    std::string text = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return text + ":" + std::to_string(endpoint.port());
}

// The errors that opening or binding gives when the machine lacks the family or the address, e.g.
// IPv6 disabled.
bool isMissingFamily(const std::error_code& error) {
    return error == asio::error::address_family_not_supported || error == std::errc::address_not_available ||
           error == std::errc::protocol_not_supported;
}

}  // namespace

HTTPListener::HTTPListener(asio::any_io_executor executor) : executor_(std::move(executor)) {}

asio::awaitable<void> HTTPListener::bind(const Options& options) {
    auto endpoints = co_await resolve(options);
    for (const auto& endpoint : endpoints) bindOne(endpoint, options);
    // Reached only when every endpoint was skipped as missing, because any other failure already
    // threw inside bindOne.
    if (acceptors_.empty()) {
        throw std::system_error(std::make_error_code(std::errc::address_not_available),
                                "Could not bind " + options.host + ":" + std::to_string(options.port));
    }
}

asio::awaitable<std::vector<asio::ip::tcp::endpoint>> HTTPListener::resolve(const Options& options) {
    asio::ip::tcp::resolver resolver(executor_);
    // No "address configured" filter: it would hide ::1 on machines whose only
    // IPv6 address is the loopback one. Missing families are skipped at bind.
    auto [error, results] = co_await resolver.async_resolve(
        options.host, std::to_string(options.port), asio::ip::tcp::resolver::numeric_service,
        asio::experimental::as_tuple(asio::use_awaitable));
    if (error) throw std::system_error(error, "Could not resolve " + options.host);
    std::vector<asio::ip::tcp::endpoint> endpoints;
    // An endpoint can appear more than once among the results; only its first appearance is kept,
    // so each address is bound once.
    for (const auto& entry : results) {
        if (std::find(endpoints.begin(), endpoints.end(), entry.endpoint()) == endpoints.end()) {
            endpoints.push_back(entry.endpoint());
        }
    }
    co_return endpoints;
}

bool HTTPListener::bindOne(const asio::ip::tcp::endpoint& endpoint, const Options& options) {
    auto acceptor = std::make_unique<asio::ip::tcp::acceptor>(executor_);
    std::error_code error;
    acceptor->open(endpoint.protocol(), error);
    if (error && isMissingFamily(error)) return false;
    // Applied only when the socket opened; failures of the fcntl calls are ignored.
    if (!error) closeOnExec(acceptor->native_handle());
    // An IPv6 socket takes only IPv6 traffic, so the host's IPv4 address can be bound by its own
    // socket on the same port.
    if (!error && endpoint.address().is_v6()) acceptor->set_option(asio::ip::v6_only(true), error);
    if (!error) acceptor->set_option(asio::socket_base::reuse_address(options.reuseAddress), error);
    if (!error) acceptor->bind(endpoint, error);
    // Checked again after bind, because an address can still be unavailable on this machine even
    // after its family opened.
    if (error && isMissingFamily(error)) return false;
    if (!error) acceptor->listen(options.backlog, error);
    if (error) throw std::system_error(error, "Could not bind " + describe(endpoint));
    acceptors_.push_back(std::move(acceptor));
    return true;
}

void HTTPListener::close() {
    for (auto& acceptor : acceptors_) {
        std::error_code ignored;
        acceptor->close(ignored);
    }
}

void HTTPListener::closeOnExec(int descriptor) {
    int flags = ::fcntl(descriptor, F_GETFD);
    // Keeps the descriptor's other flags; if F_GETFD fails, the descriptor is left as it is.
    if (flags >= 0) ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
}

unsigned short HTTPListener::port() const {
    if (acceptors_.empty()) return 0;
    std::error_code error;
    auto endpoint = acceptors_.front()->local_endpoint(error);
    // 0 when nothing is bound or the local endpoint cannot be read; with port 0 in the options
    // this reports the port the system chose.
    return error ? 0 : endpoint.port();
}

}  // namespace brimlet
