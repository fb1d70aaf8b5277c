#pragma once

#include "Tools/ToolRow.h"

namespace brimlet {

class MapKitTools;

// The registration of the maps tools.
class MapKitToolCatalog {
public:
    static ToolRows<MapKitTools> rows();
};

}  // namespace brimlet
