/*
 * Builds the capabilities object. A capability appears as a key only when set, so with nothing
 * enabled the result is an empty object. Logging and sampling appear as empty objects.
 */
#include "Platform/MCP/ServerCapabilities.h"

namespace brimlet {

JSONValue ServerCapabilities::toJSON() const {
    JSONObject object;
    if (logging) object.emplace("logging", JSONObject{});
    if (prompts) object.emplace("prompts", JSONObject{{"listChanged", prompts->listChanged}});
    if (resources)
        object.emplace("resources", JSONObject{{"subscribe", resources->subscribe}, {"listChanged", resources->listChanged}});
    if (sampling) object.emplace("sampling", JSONObject{});
    if (tools) object.emplace("tools", JSONObject{{"listChanged", tools->listChanged}});
    return object;
}

}  // namespace brimlet
