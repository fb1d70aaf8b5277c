#pragma once

#include <stdexcept>
#include <string>

namespace brimlet {

// Raised when a value cannot be written as JSON text (a non-finite number,
// a text that is not UTF-8).
class JSONWriteError : public std::runtime_error {
public:
    explicit JSONWriteError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace brimlet
