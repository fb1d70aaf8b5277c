#pragma once

#include <asio/awaitable.hpp>

namespace brimlet {

// A long-running service of a ServiceGroup.
class Service {
public:
    virtual ~Service() = default;
    virtual asio::awaitable<void> run() = 0;
    virtual void requestGracefulShutdown() = 0;
};

}  // namespace brimlet
