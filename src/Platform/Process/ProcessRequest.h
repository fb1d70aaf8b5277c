#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Process/OutputLineLimit.h"
#include "Platform/Process/ProcessCutoff.h"

namespace brimlet {

// One program run: the program (a path, or a name looked up on PATH), its
// arguments (without the program name), the text written to its standard
// input (none: the child reads /dev/null), the longest it may take and the
// most it may write (bytes on each of standard output and standard error;
// none: no bound), the cutoff it obeys besides its time-out (none: only
// the time-out), and how much of its standard output is kept (none: all of
// it; the output limit counts every byte read, kept or not).
struct ProcessRequest {
    std::string executable{};
    std::vector<std::string> arguments{};
    std::optional<std::string> standardInput{};
    std::chrono::milliseconds timeout{std::chrono::seconds(30)};
    std::optional<std::size_t> outputLimit{};
    std::shared_ptr<const ProcessCutoff> cutoff{};
    std::optional<OutputLineLimit> keptOutput{};
};

}  // namespace brimlet
