/*
 * Downloads one address into a file through a libcurl easy handle. The address is checked first,
 * and unique_ptrs own the handle and the file, so every exit frees them. The transfer streams the
 * body into the file while the progress callback polls the caller's options. A curl failure, a
 * file failure or a cancellation becomes std::runtime_error, and a finished transfer is flushed
 * before its status is read.
 */
#include "Platform/Network/FileDownload.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "Platform/Network/WebAddress.h"

namespace brimlet {
namespace {

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libcurl passes a size of 1, so the items fwrite counts are bytes; returning fewer than it was
// given ends the transfer with a write error.
size_t writeToFile(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

// Returning nonzero aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which fetch reports as a
// cancellation; shouldStop is asked before progress is reported.
int reportProgress(void* options, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    const auto& settings = *static_cast<const FileDownload::Options*>(options);
    if (settings.shouldStop && settings.shouldStop()) return 1;
    if (settings.progress) settings.progress(static_cast<long long>(received), static_cast<long long>(expected));
    return 0;
}

void check(CURLcode code, const char* what) {
    if (code != CURLE_OK) throw std::runtime_error(std::string(what) + ": " + curl_easy_strerror(code));
}

}  // namespace

bool FileDownload::isAllowedAddress(const std::string& url) { return WebAddress::fetchProtocol(url).has_value(); }

FileDownload::Response FileDownload::fetch(const std::string& url, const std::string& destinationPath,
                                           const Options& options) {
    if (!isAllowedAddress(url)) throw std::runtime_error("Refusing to download from " + url + ": HTTPS is required");
    WebAddress::initializeLibrary();
    std::unique_ptr<CURL, CurlEasyDeleter> handle(curl_easy_init());
    if (!handle) throw std::runtime_error("The download could not be prepared");
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(destinationPath.c_str(), "wb"));
    if (!file) throw std::runtime_error("Cannot write " + destinationPath);

    CURL* curl = handle.get();
    // libcurl writes its own detailed message here on failure; while the first byte is still zero,
    // curl_easy_strerror is used instead.
    char errorText[CURL_ERROR_SIZE] = {};
    check(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()), "Invalid download address");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Redirects may go only to https, even when the first address was plain http on loopback.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(options.totalTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file.get());
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    // libcurl only hands this pointer back to reportProgress during perform, so the options are
    // read there and never written.
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<Options*>(&options));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        std::string detail = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        if (result == CURLE_ABORTED_BY_CALLBACK) detail = "The download was cancelled";
        throw std::runtime_error(detail);
    }
    // The file closer ignores fclose's result, so a buffered write that fails, such as on a full
    // disk, is caught here instead.
    if (std::fflush(file.get()) != 0) throw std::runtime_error("Cannot write " + destinationPath);
    Response response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
    return response;
}

}  // namespace brimlet
