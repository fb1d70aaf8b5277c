#pragma once

#include "Tools/Common/ToolRow.h"

namespace brimlet {

class WeatherKitTools;

// The registration of the weather tool: one row per tool, in the order of
// "tools/list". `WeatherKitTools::allTools`, the group's bodies, the dispatch and the
// details panel all read it.
class WeatherKitToolCatalog {
public:
    static ToolRows<WeatherKitTools> rows();
};

}  // namespace brimlet
