#pragma once

#include <QObject>
#include <asio/any_io_executor.hpp>
#include <asio/execution_context.hpp>

#include "Platform/Desktop/QtMainExecutor.h"

namespace brimlet {

// Owns what the GUI thread's executor needs: a QObject living on that thread
// and an Asio execution context. Create it on the GUI thread.
class QtMainThread {
public:
    QtMainThread() = default;
    QtMainThread(const QtMainThread&) = delete;
    QtMainThread& operator=(const QtMainThread&) = delete;

    asio::any_io_executor executor() { return QtMainExecutor(&context_, &executionContext_); }

private:
    QObject context_;
    asio::execution_context executionContext_;
};

}  // namespace brimlet
