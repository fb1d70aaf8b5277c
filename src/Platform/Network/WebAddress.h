#pragma once

#include <optional>
#include <string>

namespace brimlet {

// What Brimlet may fetch: https addresses anywhere, plain http only to the
// loopback host (localhost, 127.0.0.1, [::1]), which local services and tests
// use. Addresses are read with the network library's own parser, the one that
// connects, so the host checked is the host reached.
class WebAddress {
public:
    // "https" or "http" when the address may be fetched with that protocol;
    // none for an invalid address or one that may not be fetched.
    static std::optional<std::string> fetchProtocol(const std::string& url);

    // Whether the network library reads the text as an address with a host.
    static bool isValid(const std::string& url);

    // Whether the address's host is the loopback host.
    static bool isLoopback(const std::string& url);

    // The address without its query and fragment: what may be said about a
    // request where the caller's words in its query may not go (an error log).
    static std::string withoutQuery(const std::string& url);

    // Starts the network library once per process, before its first use.
    static void initializeLibrary();
};

}  // namespace brimlet
