/*
 * Builds the shared "MailTools" logger once, on its first use.
 */
#include "Tools/MailToolsLogger.h"

namespace brimlet {

const ComponentLogger& MailToolsLogger::shared() {
    static const ComponentLogger logger("MailTools");
    return logger;
}

}  // namespace brimlet
