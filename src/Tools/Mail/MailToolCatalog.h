#pragma once

#include "Tools/Common/ToolRow.h"

namespace brimlet {

class MailTools;

// The registration of the mail tools: one row per tool, in the order of
// "tools/list". `MailTools::allTools`, the group's bodies, the dispatch and the
// details panel all read it.
class MailToolCatalog {
public:
    static ToolRows<MailTools> rows();
};

}  // namespace brimlet
