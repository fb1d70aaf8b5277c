#pragma once

#include <string>

namespace brimlet {

// SHA-256 of a file's bytes as 64 lower-case hexadecimal digits.
class SHA256Digest {
public:
    // Throws std::runtime_error when the file cannot be read.
    static std::string ofFile(const std::string& path);
    static std::string ofBytes(const std::string& bytes);
};

}  // namespace brimlet
