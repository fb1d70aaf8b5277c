#pragma once

#include <optional>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// The arguments of one "tools/call": absent when the request carries none.
using ToolArguments = std::optional<JSONObject>;

}  // namespace brimlet
