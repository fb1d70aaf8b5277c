/*
 * Each Scope copies its token and saves the thread's previous pointer, so nested scopes restore
 * the outer token as they unwind in reverse order.
 */
#include "Platform/Concurrency/CallCancellation.h"

#include <utility>

namespace brimlet {

thread_local const std::stop_token* CallCancellation::current_ = nullptr;

std::stop_token CallCancellation::current() { return current_ ? *current_ : std::stop_token(); }

CallCancellation::Scope::Scope(std::stop_token token) : token_(std::move(token)), outer_(current_) {
    current_ = &token_;
}

CallCancellation::Scope::~Scope() { current_ = outer_; }

}  // namespace brimlet
