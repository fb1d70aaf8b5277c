#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ClientSetup/BridgeCommand.h"

namespace brimlet {

// The server entry that tells a stdio-only client to reach Brimlet through
// the bridge ({"type": "stdio", "command": runtime, "args": ["x", "-y",
// "mcp-remote", address, "--transport", "http-first"]}, or with npx as the
// command and the same arguments without "x"), and what is done with it in a
// client's configuration file: merged under "mcpServers"."Brimlet", and
// tested for. The merge changes that one member in the file's text and keeps
// every other byte as it was; a file it cannot read as a strict JSON object
// (comments, a member named twice) is left alone. Files are written
// atomically, the entry pretty-printed with "/" unescaped; a file that is a
// symbolic link is written through the link to its target, and the link
// stays a link.
class ClientConfiguration {
public:
    static constexpr const char* serverName = "Brimlet";

    enum class MergeOutcome {
        written,        // the file now holds the entry
        writeFailed,    // the entry was built but the file could not be written
        leftUntouched,  // the file exists but is not a JSON object we can extend; nothing was changed
        brokenLink,     // the file is a symbolic link that leads nowhere (dangling, or a loop); nothing was written
    };

    struct MergeResult {
        MergeOutcome outcome;
        // Why the file does not hold the entry, as a phrase that follows
        // "the file " ("is not plain JSON (line 2, column 3)"); empty when written.
        std::string problem;
    };

    // "http://localhost:" + port + "/mcp".
    static std::string serverAddress(std::int64_t port);
    static nlohmann::ordered_json serverEntry(const BridgeCommand& bridge, const std::string& address);
    // The entry that runs the bridge runtime at `runtimePath`.
    static nlohmann::ordered_json serverEntry(const std::string& runtimePath, const std::string& address);
    // Pretty-printed with two-space indentation; throws on text that is not UTF-8.
    static std::string serialise(const nlohmann::ordered_json& value);

    static MergeResult merge(const std::string& path, const BridgeCommand& bridge, const std::string& address);
    static MergeResult merge(const std::string& path, const std::string& runtimePath, const std::string& address);

    // An entry only counts when the program its "command" names is there: an
    // entry that points at nothing is not a configured client.
    // Claude Desktop's test: the entry's "args" hold the address exactly.
    static bool holdsEntryForAddress(const std::string& path, const std::string& address);
    // Cursor's test: "type" is "stdio", "command" contains "bun" or is an
    // "npx", and "args" hold "mcp-remote".
    static bool holdsBridgeEntry(const std::string& path);
};

}  // namespace brimlet
