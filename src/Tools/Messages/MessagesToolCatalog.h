#pragma once

#include "Tools/Common/ToolRow.h"

namespace brimlet {

class MessagesTools;

// The registration of the messages tools: one row per tool, in the order of
// "tools/list". `MessagesTools::allTools`, the group's bodies, the dispatch and the
// details panel all read it.
class MessagesToolCatalog {
public:
    static ToolRows<MessagesTools> rows();
};

}  // namespace brimlet
