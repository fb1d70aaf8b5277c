#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Applications/DesktopEntry.h"

namespace brimlet {

// Finds installed applications through their desktop entries
// ("applications/*.desktop" in $XDG_DATA_HOME and each of $XDG_DATA_DIRS).
class DesktopEntryIndex {
public:
    // The folders searched, most important first.
    static std::vector<std::string> applicationDirectories();

    // The first visible application entry whose id (compared without regard
    // to case) is one of `ids` or whose Name is one of `names`.
    static std::optional<DesktopEntry> find(const std::vector<std::string>& ids, const std::vector<std::string>& names);
    static std::optional<DesktopEntry> find(const std::vector<std::string>& directories,
                                            const std::vector<std::string>& ids,
                                            const std::vector<std::string>& names);

    // Reads the [Desktop Entry] group; nullopt for a file that is no visible
    // application entry.
    static std::optional<DesktopEntry> read(const std::string& path);

    // The argument vector of an Exec value: quoted arguments unquoted, field
    // codes (%f, %U, ...) dropped, "%%" kept as "%".
    static std::vector<std::string> execArguments(const std::string& exec);
};

}  // namespace brimlet
