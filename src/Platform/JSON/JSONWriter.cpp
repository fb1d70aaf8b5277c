/*
 * Writes an nlohmann::json tree as text by recursive descent into one string buffer. Each write
 * call builds a fresh Writer, starts value at depth 0 and takes the result; a JSONValue is first
 * turned into nlohmann::json. The depth passed down sets the indentation when pretty-printing, and
 * it is checked against the nesting limit at every array and object.
 */
#include "Platform/JSON/JSONWriter.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/UTF8.h"
#include "Platform/JSON/JSONNesting.h"
#include "Platform/JSON/JSONWriteError.h"

namespace brimlet {
namespace {

class Writer {
public:
    explicit Writer(JSONWriter::Options options) : options_(options) {}

    void value(const nlohmann::json& json, int depth) {
        switch (json.type()) {
        case nlohmann::json::value_t::null: out_ += "null"; break;
        case nlohmann::json::value_t::boolean: out_ += json.get<bool>() ? "true" : "false"; break;
        case nlohmann::json::value_t::number_integer: out_ += std::to_string(json.get<std::int64_t>()); break;
        case nlohmann::json::value_t::number_unsigned: out_ += std::to_string(json.get<std::uint64_t>()); break;
        case nlohmann::json::value_t::number_float: number(json.get<double>()); break;
        case nlohmann::json::value_t::string: string(json.get_ref<const std::string&>()); break;
        case nlohmann::json::value_t::array: array(json, depth); break;
        case nlohmann::json::value_t::object: object(json, depth); break;
        // Discarded and binary values have no JSON text.
        default: throw JSONWriteError("Invalid type in JSON write");
        }
    }

    // Moves the buffer out, so it is meant to be called once, after value.
    std::string take() { return std::move(out_); }

private:
    void number(double value) {
        if (!std::isfinite(value)) throw JSONWriteError("Invalid number value (infinite or NaN) in JSON write");
        // Whole values below 1e15 are written as plain integers, so 48.0 becomes "48" and -0.0
        // becomes "0". Others, such as 0.1 or 1e15, get to_chars' shortest round-trip form: "0.1"
        // and "1e+15".
        if (value == std::floor(value) && std::fabs(value) < 1e15) {
            out_ += std::to_string(static_cast<long long>(value));
            return;
        }
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, result.ptr);
    }

    // Text that is not UTF-8 (bytes from a database, a script's output or a
    // file) is written with each ill-formed sequence as U+FFFD: one item's
    // bytes never fail a whole answer.
    void string(const std::string& text) {
        if (isValidUTF8(text)) escaped(text);
        else escaped(withValidUTF8(text));
    }

    void escaped(std::string_view text) {
        out_ += '"';
        // Bytes are read as unsigned, so UTF-8 bytes of 0x80 and above compare above 0x20 and are
        // copied through unchanged.
        for (unsigned char c : text) {
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '/': out_ += options_.escapeSlashes ? "\\/" : "/"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            default:
                if (c < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out_ += escape;
                } else {
                    out_ += static_cast<char>(c);
                }
            }
        }
        out_ += '"';
    }

    void newline(int depth) {
        if (!options_.prettyPrinted) return;
        out_ += '\n';
        // Indents two spaces per level, so an element at depth 2 is indented four spaces.
        out_.append(static_cast<size_t>(depth) * 2, ' ');
    }

    // Arrays and objects nest at most JSONNesting::maximumDepth levels; deeper
    // values would overflow the stack of this writer.
    static void checkNesting(int depth) {
        // Depth 0 is the outermost container. Containers at depths 0 through 127 are written,
        // matching the 128 levels JSONNesting allows, and one at depth 128 throws.
        if (static_cast<std::size_t>(depth) >= JSONNesting::maximumDepth) {
            throw JSONWriteError("JSON nests too deeply to write");
        }
    }

    void array(const nlohmann::json& json, int depth) {
        checkNesting(depth);
        out_ += '[';
        // Empty containers stay on one line as [] or {}, even when pretty-printed.
        if (json.empty()) { out_ += ']'; return; }
        bool first = true;
        for (const auto& element : json) {
            if (!first) out_ += ',';
            first = false;
            // The comma goes before the line break, so in pretty form [1,2] becomes the four lines
            // "[", "  1,", "  2" and "]".
            newline(depth + 1);
            value(element, depth + 1);
        }
        newline(depth);
        out_ += ']';
    }

    void object(const nlohmann::json& json, int depth) {
        checkNesting(depth);
        out_ += '{';
        if (json.empty()) { out_ += '}'; return; }
        // nlohmann's default object is an ordered std::map: keys come sorted.
        bool first = true;
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!first) out_ += ',';
            first = false;
            newline(depth + 1);
            // Keys also go through string, so a key that is not UTF-8 is repaired the same way as
            // a value.
            string(it.key());
            out_ += options_.prettyPrinted ? " : " : ":";
            value(it.value(), depth + 1);
        }
        newline(depth);
        out_ += '}';
    }

    JSONWriter::Options options_;
    std::string out_;
};

}  // namespace

std::string JSONWriter::write(const nlohmann::json& value, Options options) {
    Writer writer(options);
    writer.value(value, 0);
    return writer.take();
}

// The default options are pretty-printed output with slashes escaped.
std::string JSONWriter::write(const nlohmann::json& value) { return write(value, Options{}); }

std::string JSONWriter::write(const JSONValue& value, Options options) { return write(value.toJSON(), options); }

}  // namespace brimlet
