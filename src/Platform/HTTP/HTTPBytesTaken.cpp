/*
 * Taken is handed minus kernel-held; tookMore reports only increases, ignoring impossible looks.
 */
#include "Platform/HTTP/HTTPBytesTaken.h"

namespace brimlet {

bool HTTPBytesTaken::tookMore(std::size_t held) {
    if (held > handed_) return false;
    std::uint64_t taken = handed_ - held;
    if (taken <= taken_) return false;
    taken_ = taken;
    return true;
}

}  // namespace brimlet
