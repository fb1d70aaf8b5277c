#include "Platform/Foundation/XDGPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace brimlet {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string XDGPaths::home() {
    std::string value = environment("HOME");
    if (!value.empty()) return value;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::string XDGPaths::configHome() {
    std::string value = environment("XDG_CONFIG_HOME");
    if (!value.empty() && value.front() == '/') return value;
    return home() + "/.config";
}

std::string XDGPaths::dataHome() {
    std::string value = environment("XDG_DATA_HOME");
    if (!value.empty() && value.front() == '/') return value;
    return home() + "/.local/share";
}

std::string XDGPaths::appConfigDirectory() { return configHome() + "/app.zub.brimlet"; }

}  // namespace brimlet
