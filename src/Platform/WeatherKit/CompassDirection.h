#pragma once

#include <string>

namespace brimlet {

// The sixteen points of the compass.
class CompassDirection {
public:
    // The abbreviation of the point nearest to a bearing in degrees from
    // north ("N", "NNE", ..., "NNW").
    static std::string abbreviation(double degrees);
};

}  // namespace brimlet
