#pragma once

#include "Tools/Common/ToolRow.h"

namespace brimlet {

class MapKitTools;

// The registration of the maps tools: one row per tool, in the order of
// "tools/list". `MapKitTools::allTools`, the group's bodies, the dispatch and the
// details panel all read it.
class MapKitToolCatalog {
public:
    static ToolRows<MapKitTools> rows();
};

}  // namespace brimlet
