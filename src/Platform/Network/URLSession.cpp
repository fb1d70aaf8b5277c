/*
 * Performs one GET with a new libcurl easy handle for each call and returns its status and body,
 * or throws URLSessionError. The allowed protocols are decided from the request before anything is
 * created. unique_ptrs own the header list and the handle, so every throw frees them. The body is
 * gathered in memory up to the request's limit, and a cancellable caller's stop token can end the
 * transfer through the progress callback.
 */
#include "Platform/Network/URLSession.h"

#include <memory>
#include <stop_token>

#include <curl/curl.h>

#include "Platform/Concurrency/CallCancellation.h"
#include "Platform/Network/URLSessionError.h"
#include "Platform/Network/WebAddress.h"

namespace brimlet {
namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct Received {
    std::string body;
    std::size_t limit = 0;
    bool tooLarge = false;
};

size_t receive(char* data, size_t size, size_t count, void* context) {
    auto* received = static_cast<Received*>(context);
    size_t length = size * count;
    // Returning 0, less than the length given, makes libcurl abort with a write error, and
    // tooLarge tells that case apart. With a limit of 100 and 90 bytes held, a 20-byte chunk is
    // refused whole.
    if (received->body.size() + length > received->limit) {
        received->tooLarge = true;
        return 0;
    }
    received->body.append(data, length);
    return length;
}

// Ends a transfer whose caller has gone (libcurl asks at least once a second).
int stopWhenRequested(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

bool isLocalFile(const std::string& url) { return url.rfind("file://", 0) == 0; }

// The protocols a request may use: https everywhere, http on loopback only,
// file where the request allows it. A refusal names the address without its
// query, which carries the caller's words (a place, a search) and ends up in
// error logs.
std::string allowedProtocols(const URLRequest& request) {
    const std::string& url = request.url;
    if (request.allowsLocalFile && isLocalFile(url)) return "file";
    if (auto protocol = WebAddress::fetchProtocol(url)) return *protocol;
    std::string address = WebAddress::withoutQuery(url);
    if (!WebAddress::isValid(url)) throw URLSessionError("The address is not valid: " + address);
    throw URLSessionError("Only https addresses may be fetched: " + address);
}

std::unique_ptr<curl_slist, ListDeleter> headerList(const URLRequest& request) {
    curl_slist* list = nullptr;
    for (const auto& [name, value] : request.headers) {
        std::string line = name + ": " + value;
        curl_slist* extended = curl_slist_append(list, line.c_str());
        // curl_slist_append returns null on failure and leaves the old list intact, so that list
        // is freed here before throwing.
        if (!extended) {
            curl_slist_free_all(list);
            throw URLSessionError("Out of memory building the request");
        }
        list = extended;
    }
    return std::unique_ptr<curl_slist, ListDeleter>(list);
}

}  // namespace

bool URLSession::isLoopback(const std::string& url) { return WebAddress::isLoopback(url); }

URLResponse URLSession::get(const URLRequest& request) {
    WebAddress::initializeLibrary();
    // Checked before the handle is made, so a refused address costs no libcurl resources.
    const std::string protocols = allowedProtocols(request);
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) throw URLSessionError("The HTTP client could not be created");
    auto headers = headerList(request);
    Received received;
    received.limit = request.maximumBodySize;
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols.c_str());
    // Redirects are not followed, so the protocol checked above is the only one the request uses.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // An empty string accepts every encoding libcurl supports and has it decode the body, so the
    // size limit counts decoded bytes.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &received);
    const std::stop_token stop = CallCancellation::current();
    if (stop.stop_possible()) {
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &stopWhenRequested);
        // The pointer to the local stop token stays valid because perform finishes before get
        // returns.
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &stop);
    }
    CURLcode result = curl_easy_perform(h);
    if (result == CURLE_ABORTED_BY_CALLBACK) throw URLSessionError("The request was given up: its caller has gone");
    // Checked before the generic failure, so an oversized body gets its own message instead of the
    // write-error text.
    if (received.tooLarge) throw URLSessionError("The answer is larger than the client accepts");
    if (result != CURLE_OK) throw URLSessionError(curl_easy_strerror(result));
    URLResponse response;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(received.body);
    return response;
}

}  // namespace brimlet
