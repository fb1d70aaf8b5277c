#pragma once

#include <atomic>

#include <QCoreApplication>
#include <QObject>
#include <asio/any_io_executor.hpp>
#include <asio/execution_context.hpp>

#include "Platform/Desktop/QtMainExecutor.h"

namespace brimlet {

// Owns what the GUI thread's executor needs: a QObject living on that thread
// and an Asio execution context. Create it on the GUI thread.
//
// Work still queued when it goes (a coroutine waiting to resume here, such as
// a service start cut short by a signal) is dropped, not run. Dropping a
// coroutine hands its clean-up to this executor again, which then drops it at
// once: left queued, that work would be deleted at the application's end
// under Qt's lock of the queue, and the clean-up it queues would wait for that
// same lock for ever.
class QtMainThread {
public:
    QtMainThread() = default;
    QtMainThread(const QtMainThread&) = delete;
    QtMainThread& operator=(const QtMainThread&) = delete;
    ~QtMainThread() {
        closed_ = true;
        QCoreApplication::removePostedEvents(&context_);
    }

    asio::any_io_executor executor() { return QtMainExecutor(&context_, &executionContext_, &closed_); }

private:
    std::atomic<bool> closed_{false};
    QObject context_;
    asio::execution_context executionContext_;
};

}  // namespace brimlet
