#pragma once

#include <string>
#include <vector>

#include "Platform/Calendar/CalendarEntityType.h"
#include "Platform/Calendar/CalendarType.h"

namespace brimlet {

// One calendar or reminder list: a vdir folder of the store. The identifier is
// opaque; callers hand it back to the store, which looks it up.
struct Calendar {
    std::string identifier;
    std::string title;
    CalendarType type = CalendarType::local;
    CalendarEntityType entityType = CalendarEntityType::event;
    // sRGB components red, green, blue, alpha in 0...1; empty without a colour.
    std::vector<float> colorComponents;
    bool allowsContentModifications = false;
    std::string source;

    bool operator==(const Calendar&) const = default;
};

}  // namespace brimlet
