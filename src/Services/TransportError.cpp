/*
 * Gives each TransportError kind a fixed message, its qualified kind name, which what() returns
 * through the runtime_error base.
 */
#include "Services/TransportError.h"

namespace brimlet {
namespace {

const char* describe(TransportError::Kind kind) {
    switch (kind) {
    case TransportError::Kind::connectionClosed: return "TransportError.connectionClosed";
    case TransportError::Kind::invalidData: return "TransportError.invalidData";
    case TransportError::Kind::timeout: return "TransportError.timeout";
    }
    // Reached only for a value outside the three kinds.
    return "TransportError";
}

}  // namespace

TransportError::TransportError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

}  // namespace brimlet
