#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace brimlet::testing {

// The whole content of a file; empty when it cannot be read.
inline std::string fileContents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

}  // namespace brimlet::testing
