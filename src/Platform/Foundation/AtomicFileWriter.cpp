/*
 * Writes a file through a locked temporary beside it. Abandoned temporaries of the same target are
 * cleared first. The new bytes are then written, given their mode and flushed, the optional hook
 * runs, and a rename puts them in place, after which the folder itself is flushed. Any failure
 * before the rename unlinks the temporary and rethrows, so the target keeps its old contents.
 * writeTarget stands apart: it tells callers which path to hand to write so that a symbolic link
 * is kept rather than replaced.
 */
#include "Platform/Foundation/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "Platform/Foundation/LockedTemporary.h"

namespace brimlet {
namespace {

constexpr const char* temporaryMarker = ".tmp-";

// Reads errno when called, so it must be built straight after the failing system call, before
// anything else can change errno.
std::runtime_error failure(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

void writeAll(int fd, const std::string& contents, const std::string& path) {
    size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. A call
    // interrupted by a signal is simply retried.
    while (written < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw failure("Cannot write", path);
        }
        written += static_cast<size_t>(n);
    }
}

// Makes the folder's entries (the rename) durable.
void syncFolder(const std::filesystem::path& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is skipped without error: the new file is already in place,
    // and only the durability of the rename is at stake.
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

void AtomicFileWriter::write(const std::string& path, const std::string& contents, unsigned mode,
                             const std::function<void()>& beforeReplace) {
    const std::filesystem::path target(path);
    // A bare name such as "notes.txt" has no parent path, so the current folder is used for
    // clean-up and the final sync, and no folder is created.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    if (target.has_parent_path()) std::filesystem::create_directories(folder);
    // Only names starting "<target>.tmp-" are considered, so temporaries of other files in the
    // folder are left alone.
    LockedTemporary::removeAbandoned(folder, target.filename().string() + temporaryMarker, LockedTemporary::Kind::file);
    // Locked until the rename is done, so that no other write's clean-up takes it.
    const LockedTemporary temporary(path + temporaryMarker, LockedTemporary::Kind::file);
    const int fd = temporary.descriptor();
    const std::string& name = temporary.path();
    try {
        writeAll(fd, contents, name);
        // fchmod sets the mode exactly, unreduced by the umask, and does it before the rename so
        // the target never shows another mode.
        if (::fchmod(fd, mode) != 0) throw failure("Cannot set the mode of", name);
        // Flushed before the rename, so a crash cannot leave the target naming a file whose bytes
        // never reached the disk.
        if (::fsync(fd) != 0) throw failure("Cannot flush", name);
        if (beforeReplace) beforeReplace();
        if (::rename(name.c_str(), path.c_str()) != 0) throw failure("Cannot replace", path);
    } catch (...) {
        ::unlink(name.c_str());
        // Rethrows the original exception, the hook's included, after the temporary is gone.
        throw;
    }
    syncFolder(folder);
}

std::optional<std::string> AtomicFileWriter::writeTarget(const std::string& path) {
    std::error_code error;
    // Anything that is not a link, including a path that cannot be examined, is returned
    // unchanged, so the write lands at `path` itself.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)) || error) return path;
    // Follows every link on the way; fails for a link to nothing and for a loop.
    const auto target = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;
    return target.string();
}

}  // namespace brimlet
