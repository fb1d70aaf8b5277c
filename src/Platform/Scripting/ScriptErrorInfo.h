#pragma once

#include <optional>
#include <string>

namespace brimlet {

// What a failed script run tells about its failure: the error message and the
// error number, each only when the runner gave one.
struct ScriptErrorInfo {
    std::optional<std::string> message;
    std::optional<long> number;

    // The printed form, for log lines: {message = "..."; number = -1728;}
    std::string description() const;
    bool operator==(const ScriptErrorInfo&) const = default;
};

}  // namespace brimlet
