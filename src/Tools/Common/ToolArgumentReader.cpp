/*
 * Gives typed access to a call's argument map. Every getter goes through value, which returns null
 * for an absent argument or an absent map, and then asks the found JSONValue for the kind it
 * wants.
 */
#include "Tools/Common/ToolArgumentReader.h"

namespace brimlet {

const JSONValue* ToolArgumentReader::value(const std::string& name) const {
    // Guards the lookup when the call carried no arguments.
    if (isEmpty()) return nullptr;
    auto it = arguments_->find(name);
    return it == arguments_->end() ? nullptr : &it->second;
}

std::optional<std::string> ToolArgumentReader::string(const std::string& name) const {
    const JSONValue* found = value(name);
    const std::string* text = found ? found->stringValue() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<bool> ToolArgumentReader::boolean(const std::string& name) const {
    const JSONValue* found = value(name);
    return found ? found->boolValue() : std::nullopt;
}

std::optional<std::int64_t> ToolArgumentReader::integer(const std::string& name) const {
    const JSONValue* found = value(name);
    return found ? found->intValue() : std::nullopt;
}

std::optional<double> ToolArgumentReader::number(const std::string& name) const {
    const JSONValue* found = value(name);
    return found ? found->numberValue() : std::nullopt;
}

const JSONArray* ToolArgumentReader::array(const std::string& name) const {
    const JSONValue* found = value(name);
    // A value that is not an array gives null, just as an absent one does.
    return found ? found->arrayValue() : nullptr;
}

std::optional<std::vector<std::string>> ToolArgumentReader::strings(const std::string& name) const {
    const JSONArray* elements = array(name);
    if (!elements) return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& element : *elements)
        if (const std::string* text = element.stringValue()) texts.push_back(*text);
    // ["a", 1] gives ["a"], [1, 2] gives none, and [] gives an empty list.
    if (texts.empty() && !elements->empty()) return std::nullopt;
    return texts;
}

}  // namespace brimlet
