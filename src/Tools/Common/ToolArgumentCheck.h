#pragma once

#include <optional>
#include <string>

#include "Platform/JSON/JSONValue.h"
#include "Tools/Common/ToolArguments.h"

namespace brimlet {

// Checks a call's arguments against its tool's input schema before the body
// runs, so that no value of the wrong JSON kind is ever read as absent and
// dropped: each argument the schema declares must have the kind it names
// ("string", "integer" (written without a fraction), "number" (either kind of
// JSON number), "boolean", "object", or "array" with every element of its
// "items" kind). A null counts as an argument not given, which the body
// handles as today; arguments the schema does not declare are left to the
// body. Enumerated values are the body's to judge.
class ToolArgumentCheck {
public:
    // The refusal for the arguments, naming every argument of the wrong kind
    // with the kind it must be ("Invalid parameter: cc must be an array of
    // strings, not a string"); none when every argument has its kind.
    static std::optional<std::string> refusal(const JSONValue& inputSchema, const ToolArguments& arguments);
};

}  // namespace brimlet
