/*
 * Hands out one function-local "BrimletApp" logger, built on first call.
 */
#include "App/AppLogger.h"

namespace brimlet {

const ComponentLogger& appLogger() {
    static const ComponentLogger logger("BrimletApp");
    return logger;
}

}  // namespace brimlet
