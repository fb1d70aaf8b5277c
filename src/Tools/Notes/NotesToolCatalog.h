#pragma once

#include "Tools/Common/ToolRow.h"

namespace brimlet {

class NotesTools;

// The registration of the notes tools: one row per tool, in the order of
// "tools/list". `NotesTools::allTools`, the group's bodies, the dispatch and the
// details panel all read it.
class NotesToolCatalog {
public:
    static ToolRows<NotesTools> rows();
};

}  // namespace brimlet
