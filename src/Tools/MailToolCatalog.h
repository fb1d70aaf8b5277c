#pragma once

#include <vector>

#include "Platform/MCP/Tool.h"

namespace brimlet {

// The definitions of the mail tools, in catalogue order.
class MailToolCatalog {
public:
    static Tool sendEmailDescription();
    static Tool searchEmailsDescription();
    static Tool getEmailContentDescription();
    static Tool getAccountsDescription();
    static Tool markEmailDescription();
    static Tool checkMailPermissionsDescription();
    static Tool refreshAllMailDescription();
    static Tool markAllAsReadDescription();

    static std::vector<Tool> make();
};

}  // namespace brimlet
