/*
 * Trims trailing slashes from the configured base before appending the archive path, so no double
 * slash appears, and lower-cases the configured digest; an empty base gives an empty address.
 */
#include "Platform/Network/RuntimeReleaseServer.h"

#include <cctype>

#include "Platform/Foundation/EnvironmentSettings.h"

namespace brimlet {

std::string RuntimeReleaseServer::downloadURL() {
    std::string base = EnvironmentSettings::runtimeURL();
    if (base.empty()) return {};
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + archivePath;
}

std::string RuntimeReleaseServer::expectedSHA256() {
    std::string digest = EnvironmentSettings::runtimeSHA256();
    for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return digest;
}

}  // namespace brimlet
