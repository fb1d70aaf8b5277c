/*
 * Resolves a program name to a file path the way a shell does. A name with a slash is checked as
 * it stands. Any other name is tried in each PATH folder in order, and the first executable
 * regular file wins.
 */
#include "Platform/Process/ExecutableLookup.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Foundation/EnvironmentSettings.h"

namespace brimlet {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string searchPath() {
    // A fixed list of folders is used when PATH is unset.
    return EnvironmentSettings::value("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
}

}  // namespace

std::optional<std::string> ExecutableLookup::find(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) {
        if (isExecutableFile(name)) return name;
        return std::nullopt;
    }
    const std::string folders = searchPath();
    std::size_t begin = 0;
    // `<=` lets a trailing colon give one last empty entry. An empty entry stands for the current
    // folder, so PATH "/a::/b" tries /a, then ., then /b.
    while (begin <= folders.size()) {
        auto end = folders.find(':', begin);
        if (end == std::string::npos) end = folders.size();
        const std::filesystem::path folder = end == begin ? std::filesystem::path(".") : std::filesystem::path(folders.substr(begin, end - begin));
        const std::string candidate = (folder / name).string();
        if (isExecutableFile(candidate)) return candidate;
        begin = end + 1;
    }
    return std::nullopt;
}

}  // namespace brimlet
