#pragma once

#include <string>

namespace brimlet {

// Numbers as decimal text for addresses and log lines.
class DecimalText {
public:
    // The shortest decimal form that reads back to the same double ("48.8566",
    // "2", "-0.5"); "nan" and "inf" for values that are not finite.
    static std::string shortest(double value);
    // The shortest form with ".0" added where it would read as an integer, so
    // that it always reads as a fraction: "760.0", "392.5", "1e+20", "inf".
    static std::string shortestFraction(double value);

    // A 32-bit value as the double its shortest decimal form reads as (0.755f
    // becomes 0.755, not 0.7549999952), read in no locale.
    static double widened(float value);
};

}  // namespace brimlet
