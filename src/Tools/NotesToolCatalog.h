#pragma once

#include "Tools/ToolRow.h"

namespace brimlet {

class NotesTools;

// The registration of the notes tools.
class NotesToolCatalog {
public:
    static ToolRows<NotesTools> rows();
};

}  // namespace brimlet
