#pragma once

#include "Tools/ToolRow.h"

namespace brimlet {

class MusicKitTools;

// The registration of the music tools.
class MusicKitToolCatalog {
public:
    static ToolRows<MusicKitTools> rows();
};

}  // namespace brimlet
