/*
 * Looks up installed applications by scanning desktop entry files folder by folder, in priority
 * order. applicationDirectories gives that order, and find walks it, letting an earlier folder's
 * entry hide later entries with the same id. read parses only the [Desktop Entry] group of one
 * file, and find stops at the first visible application that matches. execArguments turns an Exec
 * value into an argument vector.
 */
#include "Platform/Applications/DesktopEntryIndex.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Platform/Foundation/EnvironmentSettings.h"
#include "Platform/Foundation/TextTrimming.h"
#include "Platform/Foundation/XDGPaths.h"

namespace brimlet {
namespace {

// What surrounds keys, values and whole lines of an entry (CR from files
// written on other systems).
constexpr std::string_view lineBlanks = " \t\r";

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// A folder that cannot be opened yields an empty list instead of an exception. Names are sorted,
// so which of two matches in one folder wins does not depend on listing order.
std::vector<std::string> entriesIn(const std::string& directory) {
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(directory, error))
        if (item.path().extension() == ".desktop") paths.push_back(item.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Ids compare without regard to ASCII case, Names byte for byte. So id "Editor" matches the entry
// id "editor", but name "editor" does not match Name "Editor".
bool matches(const DesktopEntry& entry, const std::vector<std::string>& ids, const std::vector<std::string>& names) {
    const std::string id = lowercase(entry.id);
    const bool idMatches = std::any_of(ids.begin(), ids.end(), [&](const std::string& candidate) { return lowercase(candidate) == id; });
    return idMatches || std::find(names.begin(), names.end(), entry.name) != names.end();
}

}  // namespace

std::vector<std::string> DesktopEntryIndex::applicationDirectories() {
    std::vector<std::string> directories{XDGPaths::dataHome() + "/applications"};
    // Without XDG_DATA_DIRS the search goes on to /usr/local/share, then /usr/share.
    const std::string dirs = EnvironmentSettings::value("XDG_DATA_DIRS").value_or("/usr/local/share:/usr/share");
    for (const auto& dir : split(dirs, ':'))
        if (dir.front() == '/') directories.push_back(dir + "/applications");
    return directories;
}

std::optional<DesktopEntry> DesktopEntryIndex::find(const std::vector<std::string>& ids,
                                                    const std::vector<std::string>& names) {
    return find(applicationDirectories(), ids, names);
}

std::optional<DesktopEntry> DesktopEntryIndex::find(const std::vector<std::string>& directories,
                                                    const std::vector<std::string>& ids,
                                                    const std::vector<std::string>& names) {
    std::set<std::string> seenIds;  // an entry in an earlier folder hides one of the same id later
    for (const auto& directory : directories) {
        for (const auto& path : entriesIn(directory)) {
            const std::string id = std::filesystem::path(path).stem().string();
            // The id is claimed before the file is read, so an earlier entry that is unreadable,
            // hidden or not an application still hides later entries with that id.
            if (!seenIds.insert(id).second) continue;
            auto entry = read(path);
            if (entry && matches(*entry, ids, names)) return entry;
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryIndex::read(const std::string& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    DesktopEntry entry{std::filesystem::path(path).stem().string(), path, {}, {}, {}};
    bool inMainGroup = false;
    bool application = false;
    bool hidden = false;
    for (std::string line; std::getline(file, line);) {
        line = std::string(TextTrimming::trimmed(line, lineBlanks));
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Any other group header ends the main group, so keys under a [Desktop Action ...]
            // group never overwrite Name or Exec.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos) continue;
        const std::string key = std::string(TextTrimming::trimmed(std::string_view(line).substr(0, equals), lineBlanks));
        const std::string value = std::string(TextTrimming::trimmed(std::string_view(line).substr(equals + 1), lineBlanks));
        // Keys must match exactly, so localized keys such as "Name[de]" are ignored. A key that
        // appears twice keeps its last value.
        if (key == "Type") application = value == "Application";
        else if (key == "Name") entry.name = value;
        else if (key == "Exec") entry.exec = value;
        else if (key == "Icon") entry.icon = value;
        else if (key == "Hidden") hidden = value == "true";
    }
    // A file without Type=Application is refused, and so is one with Hidden=true.
    if (!application || hidden) return std::nullopt;
    return entry;
}

// A backslash escapes only inside quotes, and a quote starts an argument even when it is empty.
// For instance, `app "a b" "" %U` gives app, "a b" and an empty argument.
std::vector<std::string> DesktopEntryIndex::execArguments(const std::string& exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool started = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            started = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (started) arguments.push_back(current);
            current.clear();
            started = false;
        } else if (c == '%' && i + 1 < exec.size()) {
            // A field code consumes both of its characters. "%%" adds '%' and starts an argument,
            // while "%f" leaves started as it was, so a lone field code adds no argument.
            if (exec[i + 1] == '%') current += '%';
            ++i;  // a field code: nothing to pass
            started = started || exec[i] == '%';
        } else {
            current += c;
            started = true;
        }
    }
    if (started) arguments.push_back(current);
    return arguments;
}

}  // namespace brimlet
