#pragma once

namespace brimlet {

struct ServerCapabilities;

// What Brimlet's protocol server says of itself: its name, its version and the
// capabilities it announces. The service manager builds the protocol server
// from it; the transport's own "initialize" answer, the HTTP "Server" header
// and the "server_info" text read it from here.
struct MCPServerIdentity {
    static constexpr const char* name = "brimlet-mcp-server";
    static constexpr const char* version = "1.0.0";

    // Prompts and resources (with subscribe) and tools, each announcing
    // listChanged.
    static ServerCapabilities capabilities();
};

}  // namespace brimlet
