/*
 * Computes SHA-256 digests through OpenSSL's EVP interface and returns them as lower-case hex. A
 * Hasher owns one digest context, which its deleter frees even when a step throws. Callers feed it
 * bytes with update and finish with hexDigest; ofFile streams a file through it in 64 KiB chunks.
 */
#include "Platform/Crypto/SHA256Digest.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace brimlet {
namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

class Hasher {
public:
    Hasher() : context_(EVP_MD_CTX_new()) {
        if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }
    void update(const char* data, std::size_t size) {
        if (EVP_DigestUpdate(context_.get(), data, size) != 1) throw std::runtime_error("SHA-256 failed");
    }
    std::string hexDigest() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(context_.get(), digest.data(), &length) != 1) throw std::runtime_error("SHA-256 failed");
        static constexpr char digits[] = "0123456789abcdef";
        std::string text;
        // Each byte becomes two digits, high nibble first: 0xA3 gives "a3", so SHA-256's 32 bytes
        // give 64 characters.
        for (unsigned int i = 0; i < length; ++i) {
            text += digits[digest[i] >> 4];
            text += digits[digest[i] & 0x0f];
        }
        return text;
    }

private:
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context_;
};

}  // namespace

std::string SHA256Digest::ofFile(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    if (!input) throw std::runtime_error("Cannot read " + path);
    Hasher hasher;
    std::array<char, 64 * 1024> buffer{};
    // When a file's size is not a multiple of the buffer, the last read sets failbit but still
    // reports its partial count, and that count is hashed before the loop ends. An empty file
    // hashes no bytes.
    while (input) {
        input.read(buffer.data(), buffer.size());
        if (input.gcount() > 0) hasher.update(buffer.data(), static_cast<std::size_t>(input.gcount()));
    }
    // Only bad() means a read error; reaching the end of the file sets eof and fail, which are
    // expected here.
    if (input.bad()) throw std::runtime_error("Cannot read " + path);
    return hasher.hexDigest();
}

std::string SHA256Digest::ofBytes(const std::string& bytes) {
    Hasher hasher;
    hasher.update(bytes.data(), bytes.size());
    return hasher.hexDigest();
}

}  // namespace brimlet
