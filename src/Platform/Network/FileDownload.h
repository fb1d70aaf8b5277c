#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace brimlet {

// Fetches one address into a file with a single GET. Plain HTTP is allowed
// only for loopback hosts; everything else must be HTTPS (redirects too).
// The transfer is bounded: it fails when connecting takes longer than
// `connectTimeout`, when the whole transfer takes longer than `totalTimeout`,
// or as soon as `shouldStop` answers true.
class FileDownload {
public:
    struct Options {
        std::chrono::seconds connectTimeout{15};
        std::chrono::seconds totalTimeout{600};
        // Called with (bytes received, bytes announced; 0 when unknown).
        std::function<void(long long received, long long expected)> progress;
        std::function<bool()> shouldStop;
    };

    struct Response {
        long statusCode = 0;
    };

    // Whether the address may be fetched: https://, or http:// to localhost,
    // 127.0.0.1 or [::1].
    static bool isAllowedAddress(const std::string& url);

    // Writes the body to `destinationPath` (replacing it) and answers the
    // final HTTP status, whatever it is. Throws std::runtime_error when the
    // address is refused or the transfer fails; the file may then hold a part.
    static Response fetch(const std::string& url, const std::string& destinationPath, const Options& options);
};

}  // namespace brimlet
