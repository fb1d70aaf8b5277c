#pragma once

namespace brimlet {

// A position on the earth in degrees (WGS 84).
struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

}  // namespace brimlet
