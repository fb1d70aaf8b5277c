#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace brimlet {

// The most parameters of one content line that libical is given. libical
// keeps at most 100 parameters of a property and drops the ones whose names
// it does not know, yet takes time that grows with the square of their
// number to read them: ICalReadGate leaves a line with more out of the
// text libical reads (a BEGIN or END line keeps its value alone), so
// reading a file costs what its size makes it. Far past any real line.
class ICalParameterBound {
public:
    static constexpr std::size_t maximumParameters = 100;

    // Whether an unfolded content line has more parameters than that (its
    // ";" before the value, outside quoted parameter values).
    static bool exceeds(std::string_view line);
    // Logs that lines of the file were left out for it.
    static void noteLeftOut(const std::filesystem::path& file, std::size_t lines);
};

}  // namespace brimlet
