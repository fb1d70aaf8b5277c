#include "Platform/Network/RuntimeReleaseServer.h"

#include <cctype>
#include <cstdlib>

namespace brimlet {
namespace {

std::string setting(const char* name, const char* builtIn) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? std::string(value) : std::string(builtIn);
}

}  // namespace

std::string RuntimeReleaseServer::downloadURL() {
    std::string base = setting("BRIMLET_RUNTIME_URL", BRIMLET_RUNTIME_URL);
    if (base.empty()) return {};
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + archivePath;
}

std::string RuntimeReleaseServer::expectedSHA256() {
    std::string digest = setting("BRIMLET_RUNTIME_SHA256", BRIMLET_RUNTIME_SHA256);
    for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return digest;
}

}  // namespace brimlet
