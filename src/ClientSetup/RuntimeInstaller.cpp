/*
 * Installs the bridge runtime into the layout's folder through a fixed sequence of steps, each
 * failing with a RuntimeInstallError tagged with that step. The steps are: create the folder,
 * check the address, download, place the archive, verify its SHA-256, and reject entries outside
 * the folder. Then it unzips into a locked temporary folder, sets the executable's mode, moves the
 * content in, confirms the executable and deletes the archive. Nothing is unpacked until the
 * digest and entry names pass. The old unpacked folder is removed only after the new content has
 * been unzipped and made executable. layout_ supplies every path.
 */
#include "ClientSetup/RuntimeInstaller.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "Platform/Archive/ZipExtractor.h"
#include "Platform/Crypto/SHA256Digest.h"
#include "Platform/Foundation/LockedTemporary.h"
#include "Platform/Foundation/UTF8.h"
#include "Platform/Network/FileDownload.h"

namespace fs = std::filesystem;

namespace brimlet {
namespace {

using Step = RuntimeInstallError::Step;

// Domain "RuntimeInstaller" with code 0; none of the steps passed here is given its own text in
// sheetDescription.
[[noreturn]] void fail(Step step, const std::string& message) {
    throw RuntimeInstallError(step, "RuntimeInstaller", 0, message);
}

void removeIfPresent(const std::string& path, Step step) {
    std::error_code error;
    // A path that does not exist is not an error; only a real removal failure sets the code.
    fs::remove(path, error);
    if (error) fail(step, error.message() + ": " + path);
}

// Quotes a file name the way JSON would, so quotes, backslashes and control bytes are visible in a
// listing. A tab becomes \t, and bytes 0x80 and up are copied unchanged.
std::string escapedName(const std::string& name) {
    std::string text = "\"";
    for (unsigned char c : name) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\t') {
            text += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text + "\"";
}

}  // namespace

std::string RuntimeInstaller::install(const Options& options) const {
    createFolder();
    checkAddress(options.downloadURL);
    const std::string downloaded = download(options);
    placeArchive(downloaded);
    verifyDigest(options.expectedSHA256);
    checkEntries();
    unpackAndPlace();
    verifyExecutable();
    // Reached only once the executable is confirmed. An earlier failure leaves the archive in
    // place, except a failed digest check, which deletes it.
    removeArchive();
    return layout_.executable;
}

void RuntimeInstaller::createFolder() const {
    std::error_code error;
    fs::create_directories(layout_.folder, error);
    if (error) fail(Step::createFolder, "Cannot create " + layout_.folder + ": " + error.message());
}

void RuntimeInstaller::checkAddress(const std::string& url) {
    if (url.empty() || !FileDownload::isAllowedAddress(url))
        throw RuntimeInstallError(Step::invalidURL, "Invalid URL", 0, "Invalid URL: " + url);
}

std::string RuntimeInstaller::download(const Options& options) const {
    // beforeStatusCheck writes straight to the archive path, deleting any old archive first, so a
    // body with any status stays there. Otherwise the body goes to a ".download" file, which is
    // deleted on failure and moved into place only after a 200.
    const bool keepsAnyBody = options.placement == ArchivePlacement::beforeStatusCheck;
    const std::string target = keepsAnyBody ? layout_.archive : layout_.archive + ".download";
    if (keepsAnyBody) removeIfPresent(target, Step::placeArchive);
    FileDownload::Options transfer;
    transfer.progress = options.progress;
    transfer.shouldStop = options.shouldStop;
    FileDownload::Response response;
    try {
        response = FileDownload::fetch(options.downloadURL, target, transfer);
    } catch (const std::exception& error) {
        if (!keepsAnyBody) fs::remove(target);
        fail(Step::download, error.what());
    }
    // Any status other than exactly 200 fails, with the status as the error code.
    if (response.statusCode != 200) {
        if (!keepsAnyBody) fs::remove(target);
        throw RuntimeInstallError(Step::status, "Download failed", response.statusCode,
                                  "Download failed with status " + std::to_string(response.statusCode));
    }
    return target;
}

void RuntimeInstaller::placeArchive(const std::string& downloaded) const {
    // With beforeStatusCheck the download is already the archive.
    if (downloaded == layout_.archive) return;
    // Any existing archive is removed first so the rename has nothing in its way.
    removeIfPresent(layout_.archive, Step::placeArchive);
    std::error_code error;
    fs::rename(downloaded, layout_.archive, error);
    if (error) fail(Step::placeArchive, "Cannot move the download to " + layout_.archive + ": " + error.message());
}

void RuntimeInstaller::verifyDigest(const std::string& expected) const {
    std::string actual;
    try {
        actual = SHA256Digest::ofFile(layout_.archive);
    } catch (const std::exception& error) {
        fail(Step::digest, error.what());
    }
    // Passes only when a digest is configured and the computed one equals it as a string.
    if (!expected.empty() && actual == expected) return;
    std::error_code ignored;
    // The archive is deleted on either failure, so a rejected download is not kept.
    fs::remove(layout_.archive, ignored);
    if (expected.empty()) fail(Step::digest, "No expected SHA-256 digest is configured for the runtime archive");
    fail(Step::digest, "The runtime archive's SHA-256 digest " + actual + " does not match the expected " + expected);
}

void RuntimeInstaller::checkEntries() const {
    std::vector<std::string> names;
    try {
        names = ZipExtractor::entryNames(layout_.archive);
    } catch (const std::exception& error) {
        fail(Step::unsafeArchive, error.what());
    }
    // Entry names are checked before anything is extracted, so no entry is ever written outside
    // the folder.
    if (auto unsafe = ZipExtractor::unsafeEntry(names))
        fail(Step::unsafeArchive, "The runtime archive holds an entry outside its folder: " + *unsafe);
}

// The archive goes into a folder of its own, locked while this installation
// runs; its content is moved into the runtime folder only once unzip has
// finished and the executable is executable. What an installation cut short
// left in such a folder is removed first.
void RuntimeInstaller::unpackAndPlace() const {
    // Removes folders with the same name prefix that an earlier, interrupted installation left in
    // the runtime folder.
    LockedTemporary::removeAbandoned(layout_.folder, fs::path(layout_.unpackingPrefix).filename().string(),
                                     LockedTemporary::Kind::folder);
    std::optional<LockedTemporary> unpacking;
    try {
        unpacking.emplace(layout_.unpackingPrefix, LockedTemporary::Kind::folder);
    } catch (const std::exception& error) {
        fail(Step::createFolder, error.what());
    }
    const auto removeUnpacking = [&] {
        std::error_code ignored;
        // Errors are ignored here: this cleanup runs while another failure is being reported, or
        // after success.
        fs::remove_all(unpacking->path(), ignored);
    };
    // Extraction, mode change, removal of the old unpacked folder and the move happen in this
    // order, so the old runtime goes only once the new one is ready.
    try {
        unpack(unpacking->path());
        setExecutableMode(unpacking->path());
        removeUnpackedFolder();
        placeUnpacked(unpacking->path());
    } catch (...) {
        // The temporary folder is removed and the original error is rethrown unchanged.
        removeUnpacking();
        throw;
    }
    removeUnpacking();
}

void RuntimeInstaller::unpack(const std::string& folder) const {
    SpawnedCommand::Result result;
    try {
        result = ZipExtractor::extract(layout_.archive, folder);
    } catch (const std::exception& error) {
        fail(Step::startUnzip, error.what());
    }
    // Succeeds only with exit status 0 and no timeout; a timeout that reports status 0 still
    // fails.
    if (result.exitStatus == 0 && !result.timedOut) return;
    // Unzip's output is kept only when it is valid UTF-8, so the error's text stays valid UTF-8.
    const std::string output = isValidUTF8(result.output) ? result.output : std::string();
    const long status = result.exitStatus;
    throw RuntimeInstallError(Step::unzipStatus, "Unzip failed with status " + std::to_string(status) + ": " + output,
                              status, output);
}

// Mode 0755 for the executable where it was unpacked, when the archive holds one.
void RuntimeInstaller::setExecutableMode(const std::string& unpackingFolder) const {
    // Rebuilds the executable's path inside the unpacking folder by dropping the runtime folder
    // prefix. With folder "/a", executable "/a/b/c" and unpacking folder "/a/t", it gives
    // "/a/t/b/c".
    const std::string executable = unpackingFolder + layout_.executable.substr(layout_.folder.size());
    std::error_code error;
    // Only a path that is absent is skipped; symlink_status makes even a dangling link count as
    // present.
    if (fs::symlink_status(executable, error).type() == fs::file_type::not_found) return;
    // replace sets exactly rwxr-xr-x, clearing any other bits the archive gave.
    fs::permissions(executable, static_cast<fs::perms>(0755), fs::perm_options::replace, error);
    if (error) fail(Step::setMode, "Cannot make " + executable + " executable: " + error.message());
}

void RuntimeInstaller::removeUnpackedFolder() const {
    std::error_code error;
    // A folder that does not exist is removed without error.
    fs::remove_all(layout_.unpackedFolder, error);
    if (error) fail(Step::removeUnpacked, "Cannot remove " + layout_.unpackedFolder + ": " + error.message());
}

// Moves each entry the archive gave into the runtime folder, replacing one of
// the same name; the unpacked folder, which holds the executable, goes last.
void RuntimeInstaller::placeUnpacked(const std::string& unpackingFolder) const {
    std::vector<std::string> names;
    std::error_code error;
    // Listing stops at the first error, which is reported below.
    for (fs::directory_iterator entry(unpackingFolder, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    if (error) fail(Step::placeUnpacked, "Cannot list " + unpackingFolder + ": " + error.message());
    const std::string last = fs::path(layout_.unpackedFolder).filename().string();
    // stable_partition keeps the listing order of the other entries and moves the unpacked folder
    // to the end, so the folder holding the executable arrives last.
    std::stable_partition(names.begin(), names.end(), [&](const std::string& name) { return name != last; });
    for (const auto& name : names) {
        const std::string destination = layout_.folder + "/" + name;
        // An entry of the same name is replaced whole, whether it is a file or a folder.
        fs::remove_all(destination, error);
        if (error) fail(Step::removeUnpacked, "Cannot remove " + destination + ": " + error.message());
        fs::rename(unpackingFolder + "/" + name, destination, error);
        if (error) fail(Step::placeUnpacked, "Cannot move " + name + " into " + layout_.folder + ": " + error.message());
    }
}

void RuntimeInstaller::verifyExecutable() const {
    if (layout_.isInstalled()) return;
    // The runtime folder's contents go into both the domain text and the message, so the sheet
    // shows what was actually unpacked.
    const std::string listing = formatListing(folderListing());
    throw RuntimeInstallError(Step::missingExecutable,
                              "Extraction failed: bun binary not found at " + layout_.executable +
                                  ". Contents: " + listing,
                              0, listing);
}

void RuntimeInstaller::removeArchive() const {
    std::error_code ignored;
    fs::remove(layout_.archive, ignored);
}

std::vector<std::string> RuntimeInstaller::folderListing() const {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be read gives a partial or empty listing, not an error. Sorting keeps
    // the text the same from run to run.
    for (const auto& item : fs::directory_iterator(layout_.folder, error)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string RuntimeInstaller::formatListing(const std::vector<std::string>& names) {
    std::string text = "[";
    // Two names a and b c give ["a", "b c"], each name quoted as escapedName writes it.
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + escapedName(names[i]);
    return text + "]";
}

}  // namespace brimlet
