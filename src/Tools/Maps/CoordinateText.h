#pragma once

#include <optional>
#include <string>

#include "Platform/Location/Coordinate.h"

namespace brimlet {

// Reads a place text that is a coordinate pair ("40.7128, -74.0060").
class CoordinateText {
public:
    // Split at every ",", empty pieces dropped, each piece trimmed of blanks
    // and tabs (not line breaks); exactly two pieces that read wholly as
    // numbers give (latitude, longitude). No range test.
    static std::optional<Coordinate> parse(const std::string& text);
};

}  // namespace brimlet
