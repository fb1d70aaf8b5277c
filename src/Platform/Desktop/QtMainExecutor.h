#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include <QMetaObject>
#include <QObject>
#include <asio/execution.hpp>
#include <asio/execution_context.hpp>

namespace brimlet {

// An Asio executor that runs work on the Qt GUI thread by posting it to the Qt
// event loop: the main actor of the application. Coroutines spawned on it run
// on the GUI thread and resume there after awaiting other executors. Once
// `closed` is set (the GUI thread's end), work handed to it is dropped at once
// instead of queued.
class QtMainExecutor {
public:
    QtMainExecutor(QObject* context, asio::execution_context* executionContext, const std::atomic<bool>* closed)
        : context_(context), executionContext_(executionContext), closed_(closed) {}

    asio::execution_context& query(asio::execution::context_t) const noexcept { return *executionContext_; }

    static constexpr asio::execution::blocking_t query(asio::execution::blocking_t) noexcept {
        return asio::execution::blocking.never;
    }

    QtMainExecutor require(asio::execution::blocking_t::never_t) const noexcept { return *this; }

    template <class Function>
    void execute(Function function) const {
        if (closed_->load()) return;
        // Asio's handlers are move-only; Qt's functor slots want a copyable callable.
        auto holder = std::make_shared<Function>(std::move(function));
        QMetaObject::invokeMethod(context_, [holder] { (*holder)(); }, Qt::QueuedConnection);
    }

    bool operator==(const QtMainExecutor& other) const noexcept { return context_ == other.context_; }
    bool operator!=(const QtMainExecutor& other) const noexcept { return !(*this == other); }

private:
    QObject* context_;
    asio::execution_context* executionContext_;
    const std::atomic<bool>* closed_;
};

}  // namespace brimlet
