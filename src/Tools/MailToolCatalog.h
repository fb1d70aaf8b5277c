#pragma once

#include "Tools/ToolRow.h"

namespace brimlet {

class MailTools;

// The registration of the mail tools.
class MailToolCatalog {
public:
    static ToolRows<MailTools> rows();
};

}  // namespace brimlet
