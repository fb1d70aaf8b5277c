/*
 * Edits a client's configuration file by splicing text rather than rewriting it. read runs
 * StrictJSONCheck first, then uses JSONObjectMembers to record the byte offsets of the top-level
 * object and of its "mcpServers" object. withServer then builds a new string: it either replaces
 * one server's value bytes or inserts a member after an object's last member. Each inserted value
 * is serialised and re-indented to the line it lands on, using the file's own line ending. text_
 * is never modified, so each withServer call starts from the text as read.
 */
#include "ClientSetup/ConfigurationDocument.h"

#include <nlohmann/json.hpp>

#include "ClientSetup/ClientConfiguration.h"
#include "ClientSetup/StrictJSONCheck.h"

namespace brimlet {
namespace {

constexpr const char* mcpServersKey = "mcpServers";

// Searching from the byte before `offset` means a "\n" at `offset` counts as the end of its own
// line, not the start of the next. With no newline before it, the line starts at 0.
std::size_t startOfLineAt(const std::string& text, std::size_t offset) {
    if (offset == 0) return 0;
    const std::size_t newline = text.rfind('\n', offset - 1);
    return newline == std::string::npos ? 0 : newline + 1;
}

}  // namespace

// The line ending is "\r\n" if that pair appears anywhere in the text, else "\n"; every line break
// withServer inserts uses it.
ConfigurationDocument::ConfigurationDocument(std::string text, JSONObjectMembers top,
                                             std::optional<JSONObjectMembers> servers)
    : text_(std::move(text)),
      top_(std::move(top)),
      servers_(std::move(servers)),
      newline_(text_.find("\r\n") != std::string::npos ? "\r\n" : "\n") {}

std::variant<ConfigurationDocument, std::string> ConfigurationDocument::read(std::string text) {
    // The strict check runs first so that the offset scanner below only sees well-formed text; its
    // phrase becomes the reason the file is left alone.
    if (auto problem = StrictJSONCheck::problemIn(text)) return *problem;
    auto top = JSONObjectMembers::ofDocument(text);
    // Reached for well-formed JSON whose top-level value is not an object, such as an array or a
    // number.
    if (!top) return std::string("does not hold a JSON object");
    std::optional<JSONObjectMembers> servers;
    if (const auto* member = top->find(mcpServersKey)) {
        // at() accepts only a "{" at valueStart, so an "mcpServers" that is an array, string or
        // null makes the whole file untouchable.
        servers = JSONObjectMembers::at(text, member->valueStart);
        if (!servers) return std::string("has an \"mcpServers\" that is not an object");
    }
    return ConfigurationDocument(std::move(text), std::move(*top), std::move(servers));
}

std::string ConfigurationDocument::withServer(const std::string& name, const nlohmann::ordered_json& entry) const {
    // With no "mcpServers" yet, one is added to the top object holding just this server.
    if (!servers_) return withMember(top_, mcpServersKey, nlohmann::ordered_json::object({{name, entry}}));
    // A server of that name keeps its name and surroundings; only its value bytes are replaced.
    // The value's later lines take the indentation of the line where the name starts.
    if (const auto* member = servers_->find(name))
        return replaced(member->valueStart, member->valueEnd,
                        rendered(entry, indentationOfLineAt(member->nameStart)));
    return withMember(*servers_, name, entry);
}

// Adds a member after the object's last one, on a line of its own at that
// member's indentation (or after a ", " when the object is written on one
// line); an empty object gets it on a line of its own, indented a step
// further than the line of its "{".
std::string ConfigurationDocument::withMember(const JSONObjectMembers& object, const std::string& name,
                                              const nlohmann::ordered_json& value) const {
    // The name goes through the same serialiser as the value, so quotes or control characters in
    // it are escaped.
    const std::string quotedName = ClientConfiguration::serialise(nlohmann::ordered_json(name));
    if (object.members.empty()) {
        // Example: "{}" on a line indented by two spaces. Everything between the braces is
        // replaced by a newline, four spaces, the member, a newline and two spaces, so "}" lines
        // up under the "{".
        const std::string outer = indentationOfLineAt(object.open);
        const std::string inner = outer + "  ";
        return replaced(object.open + 1, object.close,
                        newline_ + inner + quotedName + ": " + rendered(value, inner) + newline_ + outer);
    }
    const auto& last = object.members.back();
    const std::string indentation = indentationOfLineAt(last.nameStart);
    // Example: {"a": 1} written on one line becomes {"a": 1, "Brimlet": ...}. Inserting at
    // valueEnd puts the separator right after the last value, ahead of any white space or comments
    // before "}".
    const std::string separator = startsItsLine(last.nameStart) ? "," + newline_ + indentation : ", ";
    return replaced(last.valueEnd, last.valueEnd, separator + quotedName + ": " + rendered(value, indentation));
}

std::string ConfigurationDocument::replaced(std::size_t from, std::size_t to, const std::string& insert) const {
    std::string result;
    // Exact length of the result, given from <= to <= text_.size().
    result.reserve(text_.size() - (to - from) + insert.size());
    result.append(text_, 0, from).append(insert).append(text_, to, std::string::npos);
    return result;
}

std::string ConfigurationDocument::indentationOfLineAt(std::size_t offset) const {
    const std::size_t start = startOfLineAt(text_, offset);
    std::size_t end = start;
    while (end < offset && (text_[end] == ' ' || text_[end] == '\t')) ++end;
    return text_.substr(start, end - start);
}

bool ConfigurationDocument::startsItsLine(std::size_t offset) const {
    // True only when nothing but spaces or tabs stand before `offset` on its line.
    return startOfLineAt(text_, offset) + indentationOfLineAt(offset).size() == offset;
}

// serialise indents from column 0. Following each of its "\n" with the base indentation shifts
// nested lines under the insertion point. The first line gets none, since it follows the name's ":
// ".
std::string ConfigurationDocument::rendered(const nlohmann::ordered_json& value, const std::string& indentation) const {
    const std::string serialised = ClientConfiguration::serialise(value);
    std::string result;
    for (char c : serialised) {
        if (c == '\n') result += newline_ + indentation;
        else result += c;
    }
    return result;
}

}  // namespace brimlet
