/*
 * Wraps any callable, including move-only ones, in one owned heap object, so the wrapper can be
 * moved but not copied. Each call goes through a virtual call on that object.
 */
#pragma once

#include <memory>
#include <utility>

namespace brimlet {

template <class Signature>
class UniqueFunction;

// A move-only callable wrapper, for completion handlers that cannot be copied.
template <class R, class... Args>
class UniqueFunction<R(Args...)> {
public:
    UniqueFunction() = default;

    template <class F>
    UniqueFunction(F function) : callable_(std::make_unique<Holder<F>>(std::move(function))) {}

    explicit operator bool() const { return callable_ != nullptr; }

    R operator()(Args... args) { return callable_->call(std::forward<Args>(args)...); }

private:
    // Type-erased interface: each Holder<F> stores one callable by value and forwards the call's
    // arguments to it.
    struct Callable {
        virtual ~Callable() = default;
        virtual R call(Args... args) = 0;
    };

    template <class F>
    struct Holder : Callable {
        explicit Holder(F f) : function(std::move(f)) {}
        R call(Args... args) override { return function(std::forward<Args>(args)...); }
        F function;
    };

    std::unique_ptr<Callable> callable_;
};

}  // namespace brimlet
