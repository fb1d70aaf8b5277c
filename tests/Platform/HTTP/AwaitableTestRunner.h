#pragma once

#include <future>
#include <utility>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

namespace brimlet::testing {

// Runs a coroutine to its end on an io_context of its own and returns its
// result (or throws its error).
template <class Function>
auto runAwaitable(Function function) {
    asio::io_context context;
    auto result = asio::co_spawn(context, std::move(function), asio::use_future);
    context.run();
    return result.get();
}

}  // namespace brimlet::testing
