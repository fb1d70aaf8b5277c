#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace brimlet {

class JSONValue;

using JSONArray = std::vector<JSONValue>;
using JSONObject = std::map<std::string, JSONValue>;

// Raw bytes with a MIME type; never produced by the wire, kept for tool answers
// that carry binary content.
struct JSONData {
    std::string mimeType;
    std::string bytes;
    bool operator==(const JSONData&) const = default;
};

// A JSON value that keeps integers apart from floating-point numbers: tool
// arguments are judged by their JSON kind, so 48 and 48.0 are different.
class JSONValue {
public:
    enum class Kind { null, boolean, integer, number, string, data, array, object };

    JSONValue() = default;
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value) : storage_(value) {}
    JSONValue(int value) : storage_(static_cast<std::int64_t>(value)) {}
    JSONValue(std::int64_t value) : storage_(value) {}
    JSONValue(double value) : storage_(value) {}
    JSONValue(const char* value) : storage_(std::string(value)) {}
    JSONValue(std::string value) : storage_(std::move(value)) {}
    JSONValue(JSONData value) : storage_(std::move(value)) {}
    JSONValue(JSONArray value) : storage_(std::make_shared<JSONArray>(std::move(value))) {}
    JSONValue(JSONObject value) : storage_(std::make_shared<JSONObject>(std::move(value))) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // Each accessor answers only for its own kind: an integer is not a double.
    std::optional<bool> boolValue() const;
    std::optional<std::int64_t> intValue() const;
    std::optional<double> doubleValue() const;
    // A number of either kind as a double: an integer converts to the
    // nearest double (exact up to 2^53).
    std::optional<double> numberValue() const;
    const std::string* stringValue() const;
    const JSONArray* arrayValue() const;
    const JSONObject* objectValue() const;
    const JSONData* dataValue() const;

    // Member lookup on an object; nullptr for a missing key or a non-object.
    const JSONValue* find(const std::string& key) const;

    // Compact, one-line rendering for log lines.
    std::string description() const;

    nlohmann::json toJSON() const;
    static JSONValue fromJSON(const nlohmann::json& json);
    // Throws std::invalid_argument when the text is not JSON.
    static JSONValue parse(const std::string& text);

    bool operator==(const JSONValue& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, JSONData,
                 std::shared_ptr<JSONArray>, std::shared_ptr<JSONObject>>
        storage_;
};

}  // namespace brimlet
