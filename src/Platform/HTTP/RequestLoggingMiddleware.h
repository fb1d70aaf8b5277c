#pragma once

#include "Platform/HTTP/HTTPRouter.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

// Writes one record per request (method and path as metadata, no headers).
HTTPMiddleware makeRequestLoggingMiddleware(ComponentLogger logger, LogLevel level);

}  // namespace brimlet
