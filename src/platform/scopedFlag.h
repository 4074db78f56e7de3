#pragma once
// A flag set for the length of a scope, around a handler or an operation that must not run
// into itself: it takes its value at once and its `after` value when the scope ends, also when
// the scope is left by an exception.

#include <utility>

namespace glimora {

template <typename Flag>
class ScopedFlag {
public:
    ScopedFlag(Flag& flag, Flag during, Flag after) : flag_(flag), after_(std::move(after)) {
        flag_ = std::move(during);
    }
    ~ScopedFlag() { flag_ = after_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    Flag& flag_;
    Flag after_;
};

}  // namespace glimora
