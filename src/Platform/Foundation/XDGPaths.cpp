/*
 * Derives the user's folders from the environment, each XDG folder falling back to a fixed path
 * under home().
 */
#include "Platform/Foundation/XDGPaths.h"

#include <pwd.h>
#include <unistd.h>

#include "Platform/Foundation/EnvironmentSettings.h"

namespace brimlet {

std::string XDGPaths::home() {
    if (auto value = EnvironmentSettings::value("HOME")) return *value;
    // Without HOME, the password database entry of the real user is used; failing that, the root
    // folder.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::string XDGPaths::configHome() {
    return EnvironmentSettings::path("XDG_CONFIG_HOME").value_or(home() + "/.config");
}

std::string XDGPaths::dataHome() {
    return EnvironmentSettings::path("XDG_DATA_HOME").value_or(home() + "/.local/share");
}

std::string XDGPaths::appConfigDirectory() { return configHome() + "/app.zub.brimlet"; }

}  // namespace brimlet
