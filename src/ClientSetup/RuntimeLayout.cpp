/*
 * Builds every runtime path by appending fixed names to a home folder, and tells whether anything
 * exists at the executable's path.
 */
#include "ClientSetup/RuntimeLayout.h"

#include <filesystem>

#include "Platform/Foundation/XDGPaths.h"

namespace brimlet {

RuntimeLayout RuntimeLayout::forHome(const std::string& home) {
    const std::string folder = home + "/.brimlet";
    return {folder, folder + "/bin.zip", folder + "/bin", folder + "/bin/bun", folder + "/bin.unpacking-"};
}

RuntimeLayout RuntimeLayout::current() { return forHome(XDGPaths::home()); }

bool RuntimeLayout::isInstalled() const {
    // A dangling symbolic link at the executable's path still counts as installed, because
    // symlink_status looks at the link itself and does not follow it.
    std::error_code error;
    return std::filesystem::symlink_status(executable, error).type() != std::filesystem::file_type::not_found &&
           !error;
}

}  // namespace brimlet
