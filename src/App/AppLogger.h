#pragma once

#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

// The application's own logger ("BrimletApp"), shared by the launch sequence
// and the runtime check; made on first use.
const ComponentLogger& appLogger();

}  // namespace brimlet
