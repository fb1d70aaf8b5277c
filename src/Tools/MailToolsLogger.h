#pragma once

#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

// The mail tools' one logger, labelled "MailTools", made on first use. Every
// line goes out at debug level and begins "📧 DEBUG: ".
class MailToolsLogger {
public:
    static const ComponentLogger& shared();
    static void debug(const std::string& text) { shared().debug("📧 DEBUG: " + text); }
};

}  // namespace brimlet
