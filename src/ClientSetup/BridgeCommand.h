#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brimlet {

// The program a stdio-only client starts to reach Brimlet, with the
// arguments that run the "mcp-remote" bridge against the server address:
// the bridge runtime when its executable is installed, otherwise Node.js's
// package runner "npx" found on PATH. An entry is only ever written for a
// program that is there.
struct BridgeCommand {
    enum class Runner {
        runtime,  // ~/.brimlet/bin/bun x -y mcp-remote ...
        npx,      // npx -y mcp-remote ...
    };

    Runner runner = Runner::runtime;
    std::string program;  // the path a client starts

    // What to tell a person when neither program is there, in short lines.
    static const std::string missingBridgeAdvice;

    static BridgeCommand runtime(std::string executable);
    static BridgeCommand npx(std::string program);

    // The runtime at `runtimeExecutable` when it is an executable file, else
    // "npx" from PATH, else none.
    static std::optional<BridgeCommand> resolve(const std::string& runtimeExecutable);

    // "x" (the runtime's package-runner sub-command, runtime only), "-y",
    // "mcp-remote", the address, "--transport", "http-first".
    std::vector<std::string> arguments(const std::string& address) const;

    bool operator==(const BridgeCommand&) const = default;
};

}  // namespace brimlet
