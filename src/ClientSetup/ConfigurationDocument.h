#pragma once

#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "ClientSetup/JSONObjectMembers.h"

namespace brimlet {

// A client's configuration file as text, edited in place: setting one server
// under "mcpServers" replaces or adds that member and nothing else, so every
// other byte (other servers, their numbers as written, key order, layout)
// stays as the file had it. Only a text that is a strict JSON object naming
// no member twice, with an "mcpServers" object when it has one, is edited.
class ConfigurationDocument {
public:
    // The document of `text`, or why Brimlet leaves it alone: a phrase that
    // follows "the file " ("is not plain JSON (line 2, column 3)").
    static std::variant<ConfigurationDocument, std::string> read(std::string text);

    // The text with "mcpServers"."`name`" set to `entry`, written
    // pretty-printed at the indentation of the place it goes, "/" unescaped.
    // Throws nlohmann::json::exception when `entry` holds text that is not UTF-8.
    std::string withServer(const std::string& name, const nlohmann::ordered_json& entry) const;

private:
    ConfigurationDocument(std::string text, JSONObjectMembers top, std::optional<JSONObjectMembers> servers);

    std::string withMember(const JSONObjectMembers& object, const std::string& name,
                           const nlohmann::ordered_json& value) const;
    std::string replaced(std::size_t from, std::size_t to, const std::string& insert) const;
    std::string indentationOfLineAt(std::size_t offset) const;
    bool startsItsLine(std::size_t offset) const;
    std::string rendered(const nlohmann::ordered_json& value, const std::string& indentation) const;

    std::string text_;
    JSONObjectMembers top_;
    std::optional<JSONObjectMembers> servers_;
    std::string newline_;
};

}  // namespace brimlet
