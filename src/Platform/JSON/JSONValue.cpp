/*
 * Converts between nlohmann::json and JSONValue, parses text and renders values back. Parsing
 * checks nesting on the raw text, lets nlohmann build its tree, then convert copies that tree into
 * JSONValue nodes with a second depth guard. toJSON, description and operator== dispatch on
 * kind(), which depends on the variant's alternatives being listed in the same order as Kind.
 */
#include "Platform/JSON/JSONValue.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Platform/JSON/JSONNesting.h"

namespace brimlet {
namespace {

// `depth` counts the arrays and objects around `json`, itself included: the
// conversion refuses to recurse past the nesting limit.
JSONValue convert(const nlohmann::json& json, std::size_t depth) {
    // Only arrays and objects are checked: fromJSON starts at 1, so 128 nested arrays convert and
    // one more inside them throws.
    if (json.is_structured() && depth > JSONNesting::maximumDepth) {
        throw std::invalid_argument("The data nests too deeply.");
    }
    switch (json.type()) {
    case nlohmann::json::value_t::boolean: return JSONValue(json.get<bool>());
    case nlohmann::json::value_t::number_integer: return JSONValue(json.get<std::int64_t>());
    // nlohmann stores non-negative integers as unsigned. Those up to INT64_MAX stay integers, and
    // larger ones such as 2^63 become doubles that may lose precision.
    case nlohmann::json::value_t::number_unsigned: {
        auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT64_MAX)) return JSONValue(static_cast<double>(value));
        return JSONValue(static_cast<std::int64_t>(value));
    }
    case nlohmann::json::value_t::number_float: return JSONValue(json.get<double>());
    case nlohmann::json::value_t::string: return JSONValue(json.get<std::string>());
    case nlohmann::json::value_t::array: {
        JSONArray array;
        array.reserve(json.size());
        for (const auto& element : json) array.push_back(convert(element, depth + 1));
        return JSONValue(std::move(array));
    }
    case nlohmann::json::value_t::object: {
        JSONObject object;
        for (auto it = json.begin(); it != json.end(); ++it) object.emplace(it.key(), convert(it.value(), depth + 1));
        return JSONValue(std::move(object));
    }
    // Null, and any other nlohmann type such as binary or discarded, becomes a null JSONValue.
    default: return JSONValue();
    }
}

}  // namespace

std::optional<bool> JSONValue::boolValue() const {
    if (auto value = std::get_if<bool>(&storage_)) return *value;
    return std::nullopt;
}

std::optional<std::int64_t> JSONValue::intValue() const {
    if (auto value = std::get_if<std::int64_t>(&storage_)) return *value;
    return std::nullopt;
}

std::optional<double> JSONValue::doubleValue() const {
    if (auto value = std::get_if<double>(&storage_)) return *value;
    return std::nullopt;
}

// Anything that is neither an integer nor a double falls through to doubleValue and yields
// nullopt.
std::optional<double> JSONValue::numberValue() const {
    if (auto value = std::get_if<std::int64_t>(&storage_)) return static_cast<double>(*value);
    return doubleValue();
}

const std::string* JSONValue::stringValue() const { return std::get_if<std::string>(&storage_); }

// The pointer refers to the shared node and stays valid while some JSONValue still holds that
// node.
const JSONArray* JSONValue::arrayValue() const {
    auto value = std::get_if<std::shared_ptr<JSONArray>>(&storage_);
    return value ? value->get() : nullptr;
}

const JSONObject* JSONValue::objectValue() const {
    auto value = std::get_if<std::shared_ptr<JSONObject>>(&storage_);
    return value ? value->get() : nullptr;
}

const JSONData* JSONValue::dataValue() const { return std::get_if<JSONData>(&storage_); }

const JSONValue* JSONValue::find(const std::string& key) const {
    const JSONObject* object = objectValue();
    if (!object) return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &it->second;
}

// Each case dereferences the accessor for its own kind, so it never meets an empty optional or a
// null pointer. A data value is written as its bytes string, and its MIME type is dropped.
nlohmann::json JSONValue::toJSON() const {
    switch (kind()) {
    case Kind::null: return nullptr;
    case Kind::boolean: return *boolValue();
    case Kind::integer: return *intValue();
    case Kind::number: return *doubleValue();
    case Kind::string: return *stringValue();
    case Kind::data: return dataValue()->bytes;
    case Kind::array: {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& element : *arrayValue()) array.push_back(element.toJSON());
        return array;
    }
    case Kind::object: {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, value] : *objectValue()) object[key] = value.toJSON();
        return object;
    }
    }
    // Only reached if kind() falls outside the enum.
    return nullptr;
}

// Refuses (std::invalid_argument) arrays and objects nested deeper than
// JSONNesting::maximumDepth: the conversion recurses, and so do the copies,
// comparisons and writers of what it makes.
JSONValue JSONValue::fromJSON(const nlohmann::json& json) { return convert(json, 1); }

JSONValue JSONValue::parse(const std::string& text) {
    // Text that nests too deeply is refused before nlohmann parses it, with the same message as
    // malformed text.
    if (!JSONNesting::isWithinLimit(text)) throw std::invalid_argument("The data is not valid JSON.");
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) throw std::invalid_argument("The data is not valid JSON.");
    return fromJSON(json);
}

std::string JSONValue::description() const {
    // The replace handler writes invalid UTF-8 as U+FFFD instead of letting dump throw.
    return toJSON().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool JSONValue::operator==(const JSONValue& other) const {
    if (kind() != other.kind()) return false;
    switch (kind()) {
    // Containers are compared by content, because comparing the variants would compare the
    // shared_ptr addresses.
    case Kind::array: return *arrayValue() == *other.arrayValue();
    case Kind::object: return *objectValue() == *other.objectValue();
    default: return storage_ == other.storage_;
    }
}

}  // namespace brimlet
