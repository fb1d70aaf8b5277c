/*
 * Compares each argument of a call with the declared type of its schema property and collects one
 * description per mismatch. fault builds the wanted kind through typeName, tests the value with
 * hasType, and then tests array elements against the "items" type. refusal joins the descriptions
 * into one text.
 */
#include "Tools/Common/ToolArgumentCheck.h"

#include <vector>

namespace brimlet {
namespace {

// A value's kind as a refusal names it.
std::string kindName(const JSONValue& value) {
    switch (value.kind()) {
    case JSONValue::Kind::null: return "null";
    case JSONValue::Kind::boolean: return "a boolean";
    case JSONValue::Kind::integer: return "an integer";
    case JSONValue::Kind::number: return "a floating-point number";
    case JSONValue::Kind::string: return "a string";
    case JSONValue::Kind::data: return "data";
    case JSONValue::Kind::array: return "an array";
    case JSONValue::Kind::object: return "an object";
    }
    // Reached only for a kind outside the listed cases.
    return "another kind";
}

// A declared type as a refusal names it ("an array of strings").
std::string typeName(const std::string& type, const std::string* itemType) {
    if (type == "array" && itemType) return "an array of " + *itemType + "s";
    // This picks the article: "an integer", "an array", "an object", and otherwise "a string", "a
    // number" or "a boolean".
    if (type == "integer" || type == "array" || type == "object") return "an " + type;
    return "a " + type;
}

bool hasType(const JSONValue& value, const std::string& type) {
    switch (value.kind()) {
    case JSONValue::Kind::boolean: return type == "boolean";
    // An integer value satisfies a declared "number", but a floating-point value never satisfies
    // "integer"; null and data match no type.
    case JSONValue::Kind::integer: return type == "integer" || type == "number";
    case JSONValue::Kind::number: return type == "number";
    case JSONValue::Kind::string: return type == "string";
    case JSONValue::Kind::array: return type == "array";
    case JSONValue::Kind::object: return type == "object";
    default: return false;
    }
}

const std::string* declaredType(const JSONValue* schema) {
    const JSONValue* type = schema ? schema->find("type") : nullptr;
    return type ? type->stringValue() : nullptr;
}

// What is wrong with one argument, as "cc must be an array of strings, not a
// string"; none when it has its declared kind.
std::optional<std::string> fault(const std::string& name, const JSONValue& value, const JSONValue& property) {
    const std::string* type = declaredType(&property);
    // A property without a string "type" is not checked at all.
    if (!type) return std::nullopt;
    const std::string* itemType = declaredType(property.find("items"));
    const std::string wanted = name + " must be " + typeName(*type, itemType);
    if (!hasType(value, *type)) return wanted + ", not " + kindName(value);
    const JSONArray* items = value.arrayValue();
    // Elements are checked only for an array whose schema names an "items" type. The first wrong
    // element is reported, counted from 1.
    if (!items || !itemType) return std::nullopt;
    for (std::size_t index = 0; index < items->size(); ++index) {
        if (hasType((*items)[index], *itemType)) continue;
        return wanted + ", and its item " + std::to_string(index + 1) + " is " + kindName((*items)[index]);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ToolArgumentCheck::refusal(const JSONValue& inputSchema, const ToolArguments& arguments) {
    const JSONValue* properties = inputSchema.find("properties");
    // Without arguments, or without declared properties, nothing is refused.
    if (!arguments || !properties) return std::nullopt;
    std::vector<std::string> faults;
    for (const auto& [name, value] : *arguments) {
        const JSONValue* property = properties->find(name);
        // Undeclared names and nulls are skipped, and every other argument is checked, so one
        // refusal names every wrong argument.
        if (!property || value.isNull()) continue;
        if (auto found = fault(name, value, *property)) faults.push_back(std::move(*found));
    }
    if (faults.empty()) return std::nullopt;
    // Two faults read as "Invalid parameters: a must be a string, not an integer; b must be a
    // boolean, not a string".
    std::string text = faults.size() == 1 ? "Invalid parameter: " : "Invalid parameters: ";
    for (std::size_t index = 0; index < faults.size(); ++index) text += (index > 0 ? "; " : "") + faults[index];
    return text;
}

}  // namespace brimlet
