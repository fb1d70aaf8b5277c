#pragma once

#include <memory>
#include <string>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

namespace brimlet {

// The listening sockets of an application: one per address its host name
// resolves to.
class HTTPListener {
public:
    struct Options {
        std::string host;
        unsigned short port = 0;
        int backlog = 0;
        bool reuseAddress = true;
    };

    explicit HTTPListener(asio::any_io_executor executor);

    // Resolves the host and binds every address. An address of a family the
    // machine lacks is skipped; any other failure (a port in use above all)
    // throws, as does a host with no address that could be bound.
    asio::awaitable<void> bind(const Options& options);
    void close();

    std::vector<std::unique_ptr<asio::ip::tcp::acceptor>>& acceptors() { return acceptors_; }
    unsigned short port() const;

    // Keeps a descriptor out of child processes (scripts, helpers): one that
    // inherited a listening socket would keep the port open after the server
    // closed it, and a connection's socket would outlive its close.
    static void closeOnExec(int descriptor);

private:
    asio::awaitable<std::vector<asio::ip::tcp::endpoint>> resolve(const Options& options);
    // False when the address's family is not available on this machine.
    bool bindOne(const asio::ip::tcp::endpoint& endpoint, const Options& options);

    asio::any_io_executor executor_;
    std::vector<std::unique_ptr<asio::ip::tcp::acceptor>> acceptors_;
};

}  // namespace brimlet
