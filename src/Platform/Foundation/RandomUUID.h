#pragma once

#include <string>

namespace brimlet {

// A fresh random (version 4) UUID in upper-case text form.
class RandomUUID {
public:
    static std::string make();
};

}  // namespace brimlet
