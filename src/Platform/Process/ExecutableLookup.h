#pragma once

#include <optional>
#include <string>

namespace brimlet {

// Finds the program a name stands for: a name holding "/" is taken as a path,
// any other name is looked for in the folders of PATH. Only an executable
// regular file counts.
class ExecutableLookup {
public:
    static std::optional<std::string> find(const std::string& name);
};

}  // namespace brimlet
