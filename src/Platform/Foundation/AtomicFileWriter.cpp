#include "Platform/Foundation/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace brimlet {
namespace {

std::runtime_error failure(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

void writeAll(int fd, const std::string& contents, const std::string& path) {
    size_t written = 0;
    while (written < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw failure("Cannot write", path);
        }
        written += static_cast<size_t>(n);
    }
}

}  // namespace

void AtomicFileWriter::write(const std::string& path, const std::string& contents, unsigned mode,
                             const std::function<void()>& beforeReplace) {
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw failure("Cannot create a temporary file for", path);
    std::string temporary(name.data());
    try {
        writeAll(fd, contents, temporary);
        if (::fchmod(fd, mode) != 0) throw failure("Cannot set the mode of", temporary);
        if (::fsync(fd) != 0) throw failure("Cannot flush", temporary);
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    ::close(fd);
    if (beforeReplace) {
        try {
            beforeReplace();
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        auto error = failure("Cannot replace", path);
        ::unlink(temporary.c_str());
        throw error;
    }
    if (target.has_parent_path()) {
        int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
}

}  // namespace brimlet
