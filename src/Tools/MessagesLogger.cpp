/*
 * Keeps one function-local static logger labelled "MessagesTools", created on first use.
 */
#include "Tools/MessagesLogger.h"

namespace brimlet {

const ComponentLogger& MessagesLogger::shared() {
    static const ComponentLogger logger("MessagesTools");
    return logger;
}

}  // namespace brimlet
