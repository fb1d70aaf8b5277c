/*
 * Formats doubles in std::to_chars' shortest round-trip form, which ignores the locale.
 */
#include "Platform/Foundation/DecimalText.h"

#include <array>
#include <charconv>

namespace brimlet {

std::string DecimalText::shortest(double value) {
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // A failed conversion yields "nan".
    if (error != std::errc()) return "nan";
    return std::string(buffer.data(), end);
}

std::string DecimalText::shortestFraction(double value) {
    std::string text = shortest(value);
    // The characters ".en" catch a point, an exponent, "nan" and "inf": "2" becomes "2.0", while
    // "1e+20" stays as it is.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

double DecimalText::widened(float value) {
    std::array<char, 32> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    double shown = value;
    // If the text cannot be read back, `shown` keeps the plain widening.
    if (error == std::errc()) std::from_chars(buffer.data(), end, shown);
    return shown;
}

}  // namespace brimlet
