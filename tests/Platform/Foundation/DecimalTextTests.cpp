/*
 * Checks DecimalText's two renderings of a double: shortest, and shortestFraction, which adds ".0"
 * only where the shortest text reads as an integer.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Platform/Foundation/DecimalText.h"

namespace brimlet::testing {
namespace {

TEST(DecimalTextTest, ShortestFractionAddsPointZeroOnlyWhereTheTextReadsAsAnInteger) {
    const std::pair<double, std::string> cases[] = {
        {760, "760.0"},
        {-2, "-2.0"},
        {0, "0.0"},
        {392.5, "392.5"},
        {0.1, "0.1"},
        {0.2 + 0.1, "0.30000000000000004"},
        {1e20, "1e+20"},
        {1e-7, "1e-07"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(DecimalText::shortestFraction(value), text) << text;
        // shortest is shortestFraction without the added ".0": 760 gives "760", while exponent
        // forms such as "1e+20" and "inf" get nothing added.
        EXPECT_EQ(DecimalText::shortest(value) + (text.ends_with(".0") ? ".0" : ""), text) << text;
    }
}

}  // namespace
}  // namespace brimlet::testing
