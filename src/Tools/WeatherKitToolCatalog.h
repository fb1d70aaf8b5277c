#pragma once

#include "Tools/ToolRow.h"

namespace brimlet {

class WeatherKitTools;

// The registration of the weather tool.
class WeatherKitToolCatalog {
public:
    static ToolRows<WeatherKitTools> rows();
};

}  // namespace brimlet
