#pragma once

#include <string>

namespace brimlet {

// What a server answered: the HTTP status and the body bytes.
struct URLResponse {
    long status = 0;
    std::string body;
};

}  // namespace brimlet
