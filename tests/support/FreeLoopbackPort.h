#pragma once

namespace brimlet::testing {

// A TCP port on loopback that nothing listens on right now, taken below the
// kernel's ephemeral range, so that the outgoing connections of tests running
// alongside cannot take it as their source port before the test binds it.
int freeLoopbackPort();

}  // namespace brimlet::testing
