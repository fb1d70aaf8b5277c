#pragma once

#include <string>

namespace brimlet {

// Where the bridge runtime's archive comes from: $BRIMLET_RUNTIME_URL (the
// release server's base address) with "/brimlet/bin.zip" appended, and the
// archive's expected SHA-256 digest from $BRIMLET_RUNTIME_SHA256. Both fall
// back to the values set at build time.
class RuntimeReleaseServer {
public:
    static constexpr const char* archivePath = "/brimlet/bin.zip";

    // The download address; empty when no base address is configured.
    static std::string downloadURL();
    // Lower-case hexadecimal; empty when none is configured.
    static std::string expectedSHA256();
};

}  // namespace brimlet
