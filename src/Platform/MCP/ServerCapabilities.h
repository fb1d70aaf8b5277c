/*
 * Holds capabilities as flags and optional records. An engaged optional turns that capability on,
 * and its booleans fill the sub-fields that toJSON writes.
 */
#pragma once

#include <optional>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// The capabilities record a server announces.
struct ServerCapabilities {
    struct Prompts { bool listChanged = false; };
    struct Resources { bool subscribe = false; bool listChanged = false; };
    struct Tools { bool listChanged = false; };

    bool logging = false;
    std::optional<Prompts> prompts;
    std::optional<Resources> resources;
    bool sampling = false;
    std::optional<Tools> tools;

    JSONValue toJSON() const;
};

}  // namespace brimlet
