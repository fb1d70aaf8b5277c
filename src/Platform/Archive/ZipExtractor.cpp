/*
 * Runs unzip as a child process with bounded waits, both to list an archive's entries and to
 * extract it. It also screens entry names for any that would land outside the target folder.
 */
#include "Platform/Archive/ZipExtractor.h"

#include <sstream>
#include <stdexcept>

namespace brimlet {
namespace {

constexpr std::chrono::seconds listingTimeout{60};
constexpr std::chrono::seconds extractionTimeout{600};

bool hasParentComponent(const std::string& name) {
    std::string component;
    std::istringstream parts(name);
    while (std::getline(parts, component, '/'))
        if (component == "..") return true;
    return false;
}

}  // namespace

std::vector<std::string> ZipExtractor::entryNames(const std::string& archivePath) {
    // -Z1 prints one bare entry name per line. A timeout or a nonzero exit becomes an exception
    // carrying unzip's output.
    const auto result = SpawnedCommand::run({unzipProgram, "-Z1", archivePath}, listingTimeout);
    if (result.timedOut || result.exitStatus != 0)
        throw std::runtime_error("Cannot read the archive " + archivePath + ": " + result.output);
    std::vector<std::string> names;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

std::optional<std::string> ZipExtractor::unsafeEntry(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        std::string normalised = name;
        for (char& c : normalised)
            if (c == '\\') c = '/';
        // Backslashes count as separators and a ':' in second place counts as a drive letter, so
        // both "..\x" and "C:x" are returned.
        const bool absolute = !normalised.empty() && normalised.front() == '/';
        const bool driveLetter = normalised.size() > 1 && normalised[1] == ':';
        if (absolute || driveLetter || hasParentComponent(normalised)) return name;
    }
    return std::nullopt;
}

SpawnedCommand::Result ZipExtractor::extract(const std::string& archivePath, const std::string& folder) {
    // -o overwrites existing files without asking, so unzip never waits for input. A timeout is
    // only noted in the output.
    auto result = SpawnedCommand::run({unzipProgram, "-o", archivePath, "-d", folder}, extractionTimeout);
    if (result.timedOut) result.output += "\n(unzip did not finish in time)";
    return result;
}

}  // namespace brimlet
