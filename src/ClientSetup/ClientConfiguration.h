#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace brimlet {

// The server entry that tells a stdio-only client to reach Brimlet through
// the bridge ({"type": "stdio", "command": runtime, "args": ["x", "-y",
// "mcp-remote", address, "--transport", "http-first"]}), and what is done
// with it in a client's configuration file: merged under
// "mcpServers"."Brimlet" with every other member kept, and tested for.
// Files are written atomically, pretty-printed, with "/" unescaped.
class ClientConfiguration {
public:
    static constexpr const char* serverName = "Brimlet";

    enum class MergeOutcome {
        written,        // the file now holds the entry
        writeFailed,    // the entry was built but the file could not be written
        leftUntouched,  // the file exists but is not a JSON object we can extend; nothing was changed
    };

    // "http://localhost:" + port + "/mcp".
    static std::string serverAddress(std::int64_t port);
    static nlohmann::ordered_json serverEntry(const std::string& runtimePath, const std::string& address);
    // Pretty-printed with two-space indentation; throws on text that is not UTF-8.
    static std::string serialise(const nlohmann::ordered_json& value);

    static MergeOutcome merge(const std::string& path, const std::string& runtimePath, const std::string& address);

    // Claude Desktop's test: the entry's "args" hold the address exactly.
    static bool holdsEntryForAddress(const std::string& path, const std::string& address);
    // Cursor's test: "type" is "stdio", "command" contains "bun" and "args" hold "mcp-remote".
    static bool holdsBridgeEntry(const std::string& path);
};

}  // namespace brimlet
