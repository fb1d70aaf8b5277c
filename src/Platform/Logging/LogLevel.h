/*
 * Log severities, declared so that a later value is more severe.
 */
#pragma once

#include <string_view>

namespace brimlet {

enum class LogLevel { trace, debug, info, notice, warning, error, critical };

std::string_view toString(LogLevel level);

}  // namespace brimlet
