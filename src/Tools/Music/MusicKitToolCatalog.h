#pragma once

#include "Tools/Common/ToolRow.h"

namespace brimlet {

class MusicKitTools;

// The registration of the music tools: one row per tool, in the order of
// "tools/list". `MusicKitTools::allTools`, the group's bodies, the dispatch and the
// details panel all read it.
class MusicKitToolCatalog {
public:
    static ToolRows<MusicKitTools> rows();
};

}  // namespace brimlet
