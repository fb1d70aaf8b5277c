#pragma once

#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

// The messages group's one logger, labelled "MessagesTools"; every line it
// writes begins with "💬 ".
class MessagesLogger {
public:
    static const ComponentLogger& shared();
};

}  // namespace brimlet
