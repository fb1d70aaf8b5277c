#include "ClientSetup/ClientConfiguration.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Process/ExecutableLookup.h"

namespace brimlet {
namespace {

using Json = nlohmann::ordered_json;

enum class ReadResult { missing, unreadable, read };

ReadResult readFile(const std::string& path, std::string& contents) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return error ? ReadResult::unreadable : ReadResult::missing;
    std::ifstream file(path, std::ios::binary);
    if (!file) return ReadResult::unreadable;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    if (file.bad()) return ReadResult::unreadable;
    contents = buffer.str();
    return ReadResult::read;
}

std::optional<Json> parseObject(const std::string& text) {
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// The "Brimlet" entry of a configuration file, when the file parses and holds one as an object.
std::optional<Json> entryIn(const std::string& path) {
    std::string text;
    if (readFile(path, text) != ReadResult::read) return std::nullopt;
    auto configuration = parseObject(text);
    if (!configuration) return std::nullopt;
    auto servers = configuration->find("mcpServers");
    if (servers == configuration->end() || !servers->is_object()) return std::nullopt;
    auto entry = servers->find(ClientConfiguration::serverName);
    if (entry == servers->end() || !entry->is_object()) return std::nullopt;
    return *entry;
}

std::optional<std::vector<std::string>> stringArray(const Json& entry, const char* key) {
    auto member = entry.find(key);
    if (member == entry.end() || !member->is_array()) return std::nullopt;
    std::vector<std::string> values;
    for (const auto& element : *member) {
        if (!element.is_string()) return std::nullopt;
        values.push_back(element.get<std::string>());
    }
    return values;
}

std::optional<std::string> string(const Json& entry, const char* key) {
    auto member = entry.find(key);
    if (member == entry.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

bool contains(const std::vector<std::string>& values, const std::string& wanted) {
    return std::find(values.begin(), values.end(), wanted) != values.end();
}

// The program an entry's "command" names is there to be started: a path
// names an executable file, a bare name one found on PATH.
bool commandIsThere(const Json& entry) {
    auto command = string(entry, "command");
    return command && ExecutableLookup::find(*command).has_value();
}

// A command that runs the bridge: the runtime (any path holding "bun") or Node.js's npx.
bool runsTheBridge(const std::string& command) {
    return command.find("bun") != std::string::npos || std::filesystem::path(command).filename() == "npx";
}

// The existing file's permission bits, so a private file stays private.
unsigned existingMode(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return 0644;
    return static_cast<unsigned>(status.permissions()) & 07777;
}

}  // namespace

std::string ClientConfiguration::serverAddress(std::int64_t port) {
    return "http://localhost:" + std::to_string(port) + "/mcp";
}

nlohmann::ordered_json ClientConfiguration::serverEntry(const BridgeCommand& bridge, const std::string& address) {
    Json entry = Json::object();
    entry["type"] = "stdio";
    entry["command"] = bridge.program;
    entry["args"] = bridge.arguments(address);
    return entry;
}

nlohmann::ordered_json ClientConfiguration::serverEntry(const std::string& runtimePath, const std::string& address) {
    return serverEntry(BridgeCommand::runtime(runtimePath), address);
}

std::optional<std::string> ClientConfiguration::writeTarget(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)) || error) return path;
    // Follows every link on the way; fails for a link to nothing and for a loop.
    const auto target = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;
    return target.string();
}

std::string ClientConfiguration::serialise(const nlohmann::ordered_json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::strict);
}

ClientConfiguration::MergeOutcome ClientConfiguration::merge(const std::string& path, const std::string& runtimePath,
                                                             const std::string& address) {
    return merge(path, BridgeCommand::runtime(runtimePath), address);
}

ClientConfiguration::MergeOutcome ClientConfiguration::merge(const std::string& path, const BridgeCommand& bridge,
                                                             const std::string& address) {
    // A dotfiles link stays a link: its target is read and replaced.
    const std::optional<std::string> target = writeTarget(path);
    if (!target) return MergeOutcome::brokenLink;
    Json configuration = Json::object();
    std::string text;
    switch (readFile(*target, text)) {
        case ReadResult::unreadable:
            return MergeOutcome::leftUntouched;
        case ReadResult::read: {
            auto parsed = parseObject(text);
            if (!parsed) return MergeOutcome::leftUntouched;
            configuration = std::move(*parsed);
            break;
        }
        case ReadResult::missing:
            break;
    }
    Json servers = Json::object();
    if (auto existing = configuration.find("mcpServers"); existing != configuration.end()) {
        if (!existing->is_object()) return MergeOutcome::leftUntouched;
        servers = *existing;
    }
    servers[serverName] = serverEntry(bridge, address);
    configuration["mcpServers"] = std::move(servers);
    std::string serialised;
    try {
        serialised = serialise(configuration);
    } catch (const nlohmann::json::exception&) {
        return MergeOutcome::leftUntouched;
    }
    try {
        AtomicFileWriter::write(*target, serialised + "\n", existingMode(*target));
    } catch (const std::exception&) {
        return MergeOutcome::writeFailed;
    }
    return MergeOutcome::written;
}

bool ClientConfiguration::holdsEntryForAddress(const std::string& path, const std::string& address) {
    auto entry = entryIn(path);
    if (!entry) return false;
    auto args = stringArray(*entry, "args");
    return args && contains(*args, address) && commandIsThere(*entry);
}

bool ClientConfiguration::holdsBridgeEntry(const std::string& path) {
    auto entry = entryIn(path);
    if (!entry) return false;
    auto type = string(*entry, "type");
    auto command = string(*entry, "command");
    auto args = stringArray(*entry, "args");
    if (!type || !command || !args) return false;
    return *type == "stdio" && runsTheBridge(*command) && contains(*args, "mcp-remote") && commandIsThere(*entry);
}

}  // namespace brimlet
