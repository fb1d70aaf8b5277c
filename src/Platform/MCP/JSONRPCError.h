#pragma once

#include <stdexcept>
#include <string>

namespace brimlet {

// A JSON-RPC 2.0 error; a method handler throws one to answer with it.
class JSONRPCError : public std::runtime_error {
public:
    static constexpr int parseError = -32700;
    static constexpr int invalidRequest = -32600;
    static constexpr int methodNotFound = -32601;
    static constexpr int invalidParams = -32602;
    static constexpr int internalError = -32603;
    static constexpr int connectionClosed = -32000;
    static constexpr int transportError = -32001;

    JSONRPCError(int code, std::string message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

}  // namespace brimlet
