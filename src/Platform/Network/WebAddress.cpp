/*
 * Decides which addresses may be fetched by parsing them with libcurl's URL API and checking the
 * lower-cased scheme and host: https with any non-empty host, or http only when the host is a
 * loopback name. Each query parses the text afresh, and nothing is cached.
 */
#include "Platform/Network/WebAddress.h"

#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace brimlet {
namespace {

struct URLDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
struct CurlText {
    char* text = nullptr;
    ~CurlText() { curl_free(text); }
};

struct AddressParts {
    std::string scheme;
    std::string host;
};

// ASCII-only lower-casing, so "HTTPS" and "LocalHost" compare equal to the literals below. Other
// bytes pass through unchanged.
std::string lowercase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Any failure gives nullopt: no handle, text that curl rejects, or no scheme or host to read.
// CurlText frees each returned string on every exit.
std::optional<AddressParts> parse(const std::string& url) {
    std::unique_ptr<CURLU, URLDeleter> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    CurlText scheme, host;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme.text, 0) != CURLUE_OK) return std::nullopt;
    if (curl_url_get(handle.get(), CURLUPART_HOST, &host.text, 0) != CURLUE_OK) return std::nullopt;
    return AddressParts{lowercase(scheme.text), lowercase(host.text)};
}

bool isLoopbackHost(const std::string& host) {
    // Both the bracketed and the bare IPv6 form are accepted.
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

}  // namespace

std::optional<std::string> WebAddress::fetchProtocol(const std::string& url) {
    auto parts = parse(url);
    if (!parts || parts->host.empty()) return std::nullopt;
    if (parts->scheme == "https") return "https";
    if (parts->scheme == "http" && isLoopbackHost(parts->host)) return "http";
    return std::nullopt;
}

bool WebAddress::isValid(const std::string& url) {
    auto parts = parse(url);
    return parts && !parts->host.empty();
}

bool WebAddress::isLoopback(const std::string& url) {
    auto parts = parse(url);
    return parts && isLoopbackHost(parts->host);
}

std::string WebAddress::withoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

void WebAddress::initializeLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace brimlet
