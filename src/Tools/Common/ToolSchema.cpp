/*
 * Builds JSON input schemas from named argument descriptions: property, enumeration and array each
 * yield one name-and-schema pair, and object gathers the pairs into an object schema's properties
 * map.
 */
#include "Tools/Common/ToolSchema.h"

namespace brimlet {

ToolSchema::Property ToolSchema::property(std::string name, std::string type, std::string description) {
    return {std::move(name), JSONObject{{"type", std::move(type)}, {"description", std::move(description)}}};
}

ToolSchema::Property ToolSchema::enumeration(std::string name, std::string type, std::string description,
                                             std::vector<std::string> values) {
    // The allowed values go over unchanged and in the given order as the schema's enum array.
    JSONArray choices(values.begin(), values.end());
    return {std::move(name),
            JSONObject{{"type", std::move(type)}, {"description", std::move(description)}, {"enum", std::move(choices)}}};
}

ToolSchema::Property ToolSchema::array(std::string name, std::string itemType, std::string description) {
    return {std::move(name), JSONObject{{"type", "array"},
                                        {"description", std::move(description)},
                                        {"items", JSONObject{{"type", std::move(itemType)}}}}};
}

JSONValue ToolSchema::object(std::vector<Property> properties, std::vector<std::string> required) {
    // The pairs are moved in, so each property name becomes a member name of the properties map.
    JSONObject members(std::make_move_iterator(properties.begin()), std::make_move_iterator(properties.end()));
    JSONObject schema{{"type", "object"}, {"properties", std::move(members)}};
    // An empty required list is left out entirely, so noArguments, which passes no properties,
    // yields only the type and an empty properties map.
    if (!required.empty()) schema["required"] = JSONArray(required.begin(), required.end());
    return schema;
}

JSONValue ToolSchema::noArguments() { return object({}); }

}  // namespace brimlet
