#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ClientSetup/RuntimeInstallError.h"
#include "ClientSetup/RuntimeLayout.h"

namespace brimlet {

// Installs the bridge runtime into its folder: create the folder, download
// the archive, check the answer, place the archive, check its SHA-256 digest
// and its entry names, unpack it into a folder of its own beside the unpacked
// folder, make the executable executable there, replace the unpacked folder
// with the archive's content, verify the executable and remove the archive.
// A failing step ends the installation with a RuntimeInstallError. An
// archive whose digest differs from the expected one is removed, never
// unpacked. Nothing unpacked is moved into place before unzip has finished,
// so an installation cut short (unzip failing, the application killed) never
// leaves an executable that counts as installed; the next one starts afresh
// and removes what the one cut short left.
class RuntimeInstaller {
public:
    enum class ArchivePlacement {
        afterStatusCheck,   // the silent installation: a refused download is not kept
        beforeStatusCheck,  // the installer sheet: the archive holds whatever body arrived
    };

    struct Options {
        std::string downloadURL;
        std::string expectedSHA256;  // lower-case hex; empty refuses every archive
        ArchivePlacement placement = ArchivePlacement::afterStatusCheck;
        std::function<void(long long received, long long expected)> progress;
        std::function<bool()> shouldStop;
    };

    explicit RuntimeInstaller(RuntimeLayout layout) : layout_(std::move(layout)) {}

    const RuntimeLayout& layout() const { return layout_; }

    // Runs every step; answers the executable's path.
    std::string install(const Options& options) const;

    // ["a", "b"]: each name quoted, with quotes, backslashes and control characters escaped.
    static std::string formatListing(const std::vector<std::string>& names);
    // The runtime folder's entry names (one level), sorted; empty when it cannot be listed.
    std::vector<std::string> folderListing() const;

private:
    void createFolder() const;
    static void checkAddress(const std::string& url);
    std::string download(const Options& options) const;
    void placeArchive(const std::string& downloaded) const;
    void verifyDigest(const std::string& expected) const;
    void checkEntries() const;
    void unpackAndPlace() const;
    void unpack(const std::string& folder) const;
    void setExecutableMode(const std::string& unpackingFolder) const;
    void removeUnpackedFolder() const;
    void placeUnpacked(const std::string& unpackingFolder) const;
    void verifyExecutable() const;
    void removeArchive() const;

    RuntimeLayout layout_;
};

}  // namespace brimlet
