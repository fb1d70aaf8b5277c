/*
 * Finds where an object's members lie in JSON text without building a tree. at walks name, colon,
 * value and then either "," or "}", recording the offsets of each member. skipJSONValue jumps over
 * nested values with a depth counter and skips strings so braces inside them don't count. Only
 * member names are decoded, through nlohmann::json. A byte out of place anywhere makes the whole
 * answer none.
 */
#include "ClientSetup/JSONObjectMembers.h"

#include <nlohmann/json.hpp>

namespace brimlet {
namespace {

constexpr std::string_view jsonByteOrderMark = "\xEF\xBB\xBF";

// Exactly the four white-space bytes JSON permits; anything else stops a skip.
bool isJSONWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::size_t skipJSONWhiteSpace(const std::string& text, std::size_t at) {
    while (at < text.size() && isJSONWhiteSpace(text[at])) ++at;
    return at;
}

// One past the closing quote of the string whose opening quote is at `at`; npos when it never closes.
std::size_t skipJSONString(const std::string& text, std::size_t at) {
    for (++at; at < text.size(); ++at) {
        // A backslash consumes the byte after it, so \" does not end the string.
        if (text[at] == '\\') ++at;
        else if (text[at] == '"') return at + 1;
    }
    return std::string::npos;
}

// One past the last byte of the value that starts at `at`; npos when it never ends.
std::size_t skipJSONValue(const std::string& text, std::size_t at) {
    if (at >= text.size()) return std::string::npos;
    if (text[at] == '"') return skipJSONString(text, at);
    if (text[at] != '{' && text[at] != '[') {
        while (at < text.size() && !isJSONWhiteSpace(text[at]) && text[at] != ',' && text[at] != '}' && text[at] != ']') ++at;
        return at;
    }
    // Both bracket kinds share one counter. For {"a":[1]} the depth goes 1, 2, 1, 0, and the
    // result is one past the final "}".
    std::size_t depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            // Whole strings are jumped over so that a "}" inside one does not change the depth.
            at = skipJSONString(text, at);
            if (at == std::string::npos) return at;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        if ((c == '}' || c == ']') && --depth == 0) return at + 1;
        ++at;
    }
    return std::string::npos;
}

std::optional<std::string> decodedMemberName(const std::string& text, std::size_t start, std::size_t end) {
    const auto name = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(start),
                                            text.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    if (!name.is_string()) return std::nullopt;
    return name.get<std::string>();
}

}  // namespace

std::optional<JSONObjectMembers> JSONObjectMembers::at(const std::string& text, std::size_t open) {
    if (open >= text.size() || text[open] != '{') return std::nullopt;
    // close stays 0 until the matching "}" is reached; every returned object has it set.
    JSONObjectMembers object{open, 0, {}};
    std::size_t at = skipJSONWhiteSpace(text, open + 1);
    if (at < text.size() && text[at] == '}') {
        object.close = at;
        return object;
    }
    // Each member must begin with a quote. Anything else, such as a comma before "}", leaves the
    // loop and yields none.
    while (at < text.size() && text[at] == '"') {
        const std::size_t nameEnd = skipJSONString(text, at);
        if (nameEnd == std::string::npos) return std::nullopt;
        auto name = decodedMemberName(text, at, nameEnd);
        const std::size_t colon = skipJSONWhiteSpace(text, nameEnd);
        if (!name || colon >= text.size() || text[colon] != ':') return std::nullopt;
        const std::size_t valueStart = skipJSONWhiteSpace(text, colon + 1);
        const std::size_t valueEnd = skipJSONValue(text, valueStart);
        if (valueEnd == std::string::npos) return std::nullopt;
        // nameStart points at the name's opening quote, which withServer and withMember use for
        // indentation.
        object.members.push_back({std::move(*name), at, valueStart, valueEnd});
        at = skipJSONWhiteSpace(text, valueEnd);
        if (at < text.size() && text[at] == '}') {
            object.close = at;
            return object;
        }
        // After a value, only "," or "}" may follow.
        if (at >= text.size() || text[at] != ',') return std::nullopt;
        at = skipJSONWhiteSpace(text, at + 1);
    }
    return std::nullopt;
}

std::optional<JSONObjectMembers> JSONObjectMembers::ofDocument(const std::string& text) {
    // Bytes after the object's closing "}" are never looked at.
    const std::size_t start = text.starts_with(jsonByteOrderMark) ? jsonByteOrderMark.size() : 0;
    return at(text, skipJSONWhiteSpace(text, start));
}

// Linear search returning the first member with that decoded name, or null.
const JSONObjectMembers::Member* JSONObjectMembers::find(const std::string& name) const {
    for (const Member& member : members)
        if (member.name == name) return &member;
    return nullptr;
}

}  // namespace brimlet
