#pragma once

#include <stdexcept>

namespace brimlet {

// The transport's own error kind; only connectionClosed is raised.
class TransportError : public std::runtime_error {
public:
    enum class Kind { connectionClosed, invalidData, timeout };

    explicit TransportError(Kind kind);
    Kind kind() const { return kind_; }

    static TransportError connectionClosed() { return TransportError(Kind::connectionClosed); }

private:
    Kind kind_;
};

}  // namespace brimlet
