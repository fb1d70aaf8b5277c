/*
 * Writes and checks the server entry in an MCP client's JSON configuration file. `merge` follows a
 * link to its target, reads the file, and sets the entry through ConfigurationDocument, or builds
 * a fresh file when none exists. It then writes atomically with the old permission bits. Every
 * refusal or failure comes back as a MergeResult with a reason rather than an exception.
 * `holdsEntryForAddress` and `holdsBridgeEntry` read the file again with a lenient parse. They
 * also require that the entry's command can still be found.
 */
#include "ClientSetup/ClientConfiguration.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "ClientSetup/ConfigurationDocument.h"
#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Process/ExecutableLookup.h"

namespace brimlet {
namespace {

using Json = nlohmann::ordered_json;

// A missing file and an unreadable one are kept apart: a missing file gets a fresh configuration,
// an unreadable one is left untouched.
enum class ReadResult { missing, unreadable, read };

ReadResult readFile(const std::string& path, std::string& contents, std::error_code& error) {
    // When `exists` itself fails, for example on a directory that cannot be searched, the file
    // counts as unreadable, so a file that cannot be checked is never replaced.
    if (!std::filesystem::exists(path, error)) return error ? ReadResult::unreadable : ReadResult::missing;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // The errno of the failed open becomes the reason shown to the person.
        error = std::error_code(errno, std::generic_category());
        return ReadResult::unreadable;
    }
    std::ostringstream buffer;
    buffer << file.rdbuf();
    // Only a hard read error on the file counts; it is reported as a generic I/O error.
    if (file.bad()) {
        error = std::make_error_code(std::errc::io_error);
        return ReadResult::unreadable;
    }
    contents = buffer.str();
    return ReadResult::read;
}

// Gives {"mcpServers": {serverName: entry}} indented by two spaces, with a final newline.
std::string freshConfiguration(const Json& entry) {
    return ClientConfiguration::serialise(
               Json::object({{"mcpServers", Json::object({{ClientConfiguration::serverName, entry}})}})) +
           "\n";
}

ClientConfiguration::MergeResult untouchedBecause(std::string problem) {
    return {ClientConfiguration::MergeOutcome::leftUntouched, std::move(problem)};
}

// The text to write: the file's own with the entry set in it, or, for a file
// that is not there yet, a configuration holding only the entry.
std::variant<std::string, ClientConfiguration::MergeResult> mergedText(const std::string& path, const Json& entry) {
    std::string text;
    std::error_code error;
    switch (readFile(path, text, error)) {
        case ReadResult::unreadable:
            return untouchedBecause("could not be read (" + error.message() + ")");
        case ReadResult::missing:
            return freshConfiguration(entry);
        case ReadResult::read:
            break;
    }
    auto document = ConfigurationDocument::read(std::move(text));
    // A file that does not parse, or has the wrong shape, is left as it is, with the problem
    // ConfigurationDocument names.
    if (auto* problem = std::get_if<std::string>(&document)) return untouchedBecause(std::move(*problem));
    return std::get<ConfigurationDocument>(document).withServer(ClientConfiguration::serverName, entry);
}

std::optional<Json> parseObject(const std::string& text) {
    // Parsing without exceptions returns a discarded value for invalid JSON. A top-level array or
    // scalar is refused as well.
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// The "Brimlet" entry of a configuration file, when the file parses and holds one as an object.
std::optional<Json> entryIn(const std::string& path) {
    std::string text;
    std::error_code error;
    // Any read result other than `read`, a missing file included, means there is no entry.
    if (readFile(path, text, error) != ReadResult::read) return std::nullopt;
    auto configuration = parseObject(text);
    if (!configuration) return std::nullopt;
    auto servers = configuration->find("mcpServers");
    if (servers == configuration->end() || !servers->is_object()) return std::nullopt;
    auto entry = servers->find(ClientConfiguration::serverName);
    // A value under the name that is not an object, such as null or a string, counts as no entry.
    if (entry == servers->end() || !entry->is_object()) return std::nullopt;
    return *entry;
}

std::optional<std::vector<std::string>> stringArray(const Json& entry, const char* key) {
    auto member = entry.find(key);
    if (member == entry.end() || !member->is_array()) return std::nullopt;
    std::vector<std::string> values;
    for (const auto& element : *member) {
        // A single non-string element rejects the whole array.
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
    // An entry counts only while its program can still be found, so a runtime that was removed
    // makes the entry stale.
    return command && ExecutableLookup::find(*command).has_value();
}

// A command that runs the bridge: the runtime (any path holding "bun") or Node.js's npx.
bool runsTheBridge(const std::string& command) {
    // Example: "/opt/bun/bin/bun" holds "bun" and "/usr/bin/npx" ends in "npx", so both match;
    // "/usr/bin/node" matches neither.
    return command.find("bun") != std::string::npos || std::filesystem::path(command).filename() == "npx";
}

// The existing file's permission bits, so a private file stays private.
unsigned existingMode(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A file that is missing or cannot be checked gets 0644: owner read-write, everyone else read.
    if (error || !std::filesystem::exists(status)) return 0644;
    // The mask keeps the permission, setuid, setgid and sticky bits; a 0600 file is written back
    // as 0600.
    return static_cast<unsigned>(status.permissions()) & 07777;
}

}  // namespace

std::string ClientConfiguration::serverAddress(std::int64_t port) {
    return "http://localhost:" + std::to_string(port) + "/mcp";
}

nlohmann::ordered_json ClientConfiguration::serverEntry(const BridgeCommand& bridge, const std::string& address) {
    Json entry = Json::object();
    // ordered_json keeps insertion order, so the file lists type, command, args in that order.
    entry["type"] = "stdio";
    entry["command"] = bridge.program;
    entry["args"] = bridge.arguments(address);
    return entry;
}

nlohmann::ordered_json ClientConfiguration::serverEntry(const std::string& runtimePath, const std::string& address) {
    return serverEntry(BridgeCommand::runtime(runtimePath), address);
}

std::string ClientConfiguration::serialise(const nlohmann::ordered_json& value) {
    // The strict handler throws on text that is not UTF-8 instead of replacing it; `merge` catches
    // that throw and reports it.
    return value.dump(2, ' ', false, Json::error_handler_t::strict);
}

ClientConfiguration::MergeResult ClientConfiguration::merge(const std::string& path, const std::string& runtimePath,
                                                            const std::string& address) {
    return merge(path, BridgeCommand::runtime(runtimePath), address);
}

ClientConfiguration::MergeResult ClientConfiguration::merge(const std::string& path, const BridgeCommand& bridge,
                                                            const std::string& address) {
    // A dotfiles link stays a link: its target is read and replaced.
    const std::optional<std::string> target = AtomicFileWriter::writeTarget(path);
    if (!target) return {MergeOutcome::brokenLink, "is a symbolic link that leads nowhere"};
    std::variant<std::string, MergeResult> merged;
    try {
        // Building and serialising the entry can throw on a program path or address that is not
        // UTF-8, so both happen inside the try.
        merged = mergedText(*target, serverEntry(bridge, address));
    } catch (const nlohmann::json::exception&) {
        return untouchedBecause("could not take the entry: its text is not UTF-8");
    }
    // A refusal from reading or parsing returns here, before anything is written.
    if (auto* refused = std::get_if<MergeResult>(&merged)) return std::move(*refused);
    try {
        // The write goes to the resolved target, so a link stays a link and the file keeps its
        // permission bits.
        AtomicFileWriter::write(*target, std::get<std::string>(merged), existingMode(*target));
    } catch (const std::filesystem::filesystem_error& error) {
        // A filesystem error's code gives the reason; any other exception gives its own message.
        return {MergeOutcome::writeFailed, "could not be written (" + error.code().message() + ")"};
    } catch (const std::exception& error) {
        return {MergeOutcome::writeFailed, "could not be written (" + std::string(error.what()) + ")"};
    }
    return {MergeOutcome::written, {}};
}

bool ClientConfiguration::holdsEntryForAddress(const std::string& path, const std::string& address) {
    auto entry = entryIn(path);
    if (!entry) return false;
    auto args = stringArray(*entry, "args");
    // The address may sit anywhere in "args", and the type and command are not checked, so either
    // runner counts.
    return args && contains(*args, address) && commandIsThere(*entry);
}

bool ClientConfiguration::holdsBridgeEntry(const std::string& path) {
    auto entry = entryIn(path);
    if (!entry) return false;
    auto type = string(*entry, "type");
    auto command = string(*entry, "command");
    auto args = stringArray(*entry, "args");
    if (!type || !command || !args) return false;
    // No address is checked: any stdio entry that runs mcp-remote through a bridge program that
    // can still be found counts.
    return *type == "stdio" && runsTheBridge(*command) && contains(*args, "mcp-remote") && commandIsThere(*entry);
}

}  // namespace brimlet
