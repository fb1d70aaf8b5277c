#pragma once

#include "Tools/ToolRow.h"

namespace brimlet {

class MessagesTools;

// The registration of the messages tools.
class MessagesToolCatalog {
public:
    static ToolRows<MessagesTools> rows();
};

}  // namespace brimlet
