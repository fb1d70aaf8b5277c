#pragma once

#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/use_awaitable.hpp>

namespace brimlet {

// Runs `function` (a callable returning an awaitable) on `executor` and awaits
// it from the calling coroutine, which resumes on its own executor afterwards:
// the hop onto another actor (a strand, the main thread, the worker pool).
//
// Bind the function to a named local before the co_await: GCC 12 miscompiles a
// lambda (or any object copied from coroutine locals) that is built inside a
// co_await expression, and frees its captures twice.
//     auto work = [self] { return self->step(); };
//     co_await runOn(strand, std::move(work));
template <class Executor, class Function>
auto runOn(Executor executor, Function function) {
    return asio::co_spawn(std::move(executor), std::move(function), asio::use_awaitable);
}

}  // namespace brimlet
