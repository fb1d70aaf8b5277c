#pragma once

#include <cstddef>
#include <cstdint>

namespace brimlet {

// What the client of one connection has taken of the answers written to it:
// every byte handed to the kernel less those the kernel still holds (SIOCOUTQ:
// bytes the client's system has not acknowledged yet). A client's system
// acknowledges what arrives while its receive buffer has room, and what its
// program reads from a full buffer once that frees room for more; so this is
// what the server can know of the client taking its answer. The count only
// grows: bytes handed to the kernel between two looks, which fill its queue
// again, cannot hide those the client took meanwhile.
class HTTPBytesTaken {
public:
    // The kernel accepted `count` more bytes of a write.
    void handed(std::size_t count) { handed_ += count; }
    // A look at what the kernel holds; true when the client has taken bytes
    // since the last look. A look that sees more held than was counted as
    // handed (a write's bytes not counted yet) learns nothing.
    bool tookMore(std::size_t held);

private:
    std::uint64_t handed_ = 0;
    std::uint64_t taken_ = 0;
};

}  // namespace brimlet
