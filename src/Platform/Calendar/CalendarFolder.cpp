#include "Platform/Calendar/CalendarFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <ctime>
#include <memory>
#include <string_view>
#include <system_error>

#include "Platform/Calendar/ItemIdentifier.h"
#include "Platform/Foundation/RandomUUID.h"
#include "Platform/Foundation/TextTrimming.h"
#include "Platform/Foundation/UTF8.h"

namespace brimlet {
namespace {

constexpr std::chrono::seconds staleSideFileAge{60};

// The name of the side file an atomic write of an item goes through:
// "<name>.ics.tmp-" and six characters.
bool isSideFileName(std::string_view name) {
    static constexpr std::string_view marker = ".ics.tmp-";
    auto at = name.rfind(marker);
    if (at == std::string::npos || at == 0 || name.size() != at + marker.size() + 6) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + marker.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A time stamp as one number for telling versions of a file apart (it wraps
// instead of overflowing for dates no file has).
std::uint64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(time.tv_nsec);
}

bool isStale(const struct stat& status, std::time_t now) {
    return status.st_mtim.tv_sec < now - static_cast<std::time_t>(staleSideFileAge.count());
}

// Makes the entries of a folder (a rename into or out of it) durable.
void syncFolder(const std::filesystem::path& folder) {
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// Opens a regular file for reading without waiting: a FIFO or a device put
// at its name would block an open that waits for a writer, and is refused
// once opened (as is a symbolic link). Answers the descriptor, or -1.
int openRegularFile(const std::filesystem::path& file) {
    int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return -1;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool isHidden(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    return name.empty() || name.front() == '.';
}

std::optional<unsigned> hexByte(const std::string& text, size_t at) {
    unsigned value = 0;
    for (size_t i = at; i < at + 2; ++i) {
        char c = text[i];
        value <<= 4;
        if (c >= '0' && c <= '9') value |= unsigned(c - '0');
        else if (c >= 'a' && c <= 'f') value |= unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') value |= unsigned(c - 'A' + 10);
        else return std::nullopt;
    }
    return value;
}

// "#RRGGBB" or "#RRGGBBAA" as sRGB components; empty for anything else.
std::vector<float> colorComponents(const std::string& text) {
    if (text.size() != 7 && text.size() != 9) return {};
    if (text.front() != '#') return {};
    std::vector<float> components;
    for (size_t at = 1; at < text.size(); at += 2) {
        auto byte = hexByte(text, at);
        if (!byte) return {};
        components.push_back(static_cast<float>(*byte) / 255.0f);
    }
    if (components.size() == 3) components.push_back(1.0f);
    return components;
}

}  // namespace

CalendarFolder::CalendarFolder(std::filesystem::path path, CalendarEntityType entityType)
    : path_(std::move(path)), entityType_(entityType) {}

std::vector<CalendarFolder> CalendarFolder::list(const std::filesystem::path& root, CalendarEntityType entityType) {
    std::vector<CalendarFolder> folders;
    std::error_code error;
    std::filesystem::directory_iterator entries(root, error);
    if (error) return folders;
    for (const auto& entry : entries) {
        if (isHidden(entry.path())) continue;
        if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
        folders.emplace_back(entry.path(), entityType);
    }
    return folders;
}

std::string CalendarFolder::identifier() const {
    return ItemIdentifier::forCalendar(entityType_, path_.filename().string());
}

std::string CalendarFolder::readSmallFile(const char* name) const {
    auto text = read(path_ / name);
    if (!text) return {};
    std::string_view line = std::string_view(*text).substr(0, text->find('\n'));
    return std::string(TextTrimming::trimmed(line, TextTrimming::whiteSpace));
}

Calendar CalendarFolder::calendar() const {
    Calendar calendar;
    calendar.identifier = identifier();
    // A name in another encoding than UTF-8 shows U+FFFD for what it cannot say.
    calendar.title = readSmallFile("displayname");
    if (calendar.title.empty()) calendar.title = path_.filename().string();
    calendar.title = withValidUTF8(calendar.title);
    calendar.type = CalendarType::local;
    calendar.entityType = entityType_;
    calendar.colorComponents = colorComponents(readSmallFile("color"));
    calendar.allowsContentModifications = isWritable();
    calendar.source = "Local";
    return calendar;
}

// A folder is writable when this process may write into it and its mode grants
// writing to someone: a collection made read-only with chmod stays read-only
// even for a process that could override the mode.
bool CalendarFolder::isWritable() const {
    struct stat status {};
    if (::stat(path_.c_str(), &status) != 0) return false;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::access(path_.c_str(), W_OK | X_OK) == 0;
}

std::vector<CalendarItemFile> CalendarFolder::itemFiles() const {
    std::vector<CalendarItemFile> files;
    std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(path_.c_str()), ::closedir);
    if (!directory) return files;
    std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(directory.get())) {
        std::string_view name = entry->d_name;
        if (name.empty() || name.front() == '.') continue;
        bool item = name.size() > 4 && name.substr(name.size() - 4) == ".ics";
        bool side = !item && isSideFileName(name);
        struct stat status {};
        if (!item && !side) continue;
        if (::fstatat(::dirfd(directory.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode)) continue;
        if (side) {
            if (isStale(status, now)) ::unlinkat(::dirfd(directory.get()), entry->d_name, 0);
            continue;
        }
        files.push_back(CalendarItemFile{std::string(name), static_cast<std::uint64_t>(status.st_ino),
                                         static_cast<std::uint64_t>(status.st_size), nanoseconds(status.st_mtim),
                                         nanoseconds(status.st_ctim)});
    }
    std::sort(files.begin(), files.end(),
              [](const CalendarItemFile& a, const CalendarItemFile& b) { return a.name < b.name; });
    return files;
}

std::optional<std::string> CalendarFolder::read(const std::filesystem::path& file, CalendarFileVersion* version) {
    int descriptor = openRegularFile(file);
    if (descriptor < 0) return std::nullopt;
    std::unique_ptr<int, void (*)(int*)> closer(&descriptor, [](int* open) { ::close(*open); });
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || static_cast<std::uintmax_t>(status.st_size) > maximumItemSize)
        return std::nullopt;
    // One byte more than the file holds, so that the read that finds its end
    // needs no room made.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t done = 0;
    while (true) {
        if (done == text.size()) {
            if (text.size() > maximumItemSize) return std::nullopt;
            text.resize(text.size() + 4096);  // a file that grew while it was read
        }
        ssize_t count = ::read(descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    text.resize(done);
    // The version of the bytes read: the file's status once they are read,
    // so that a write into it, or a rename over it or its deletion (which
    // change its times), landing while it was read shows.
    if (version && ::fstat(descriptor, &status) != 0) return std::nullopt;
    if (version) *version = CalendarFileVersion::of(status, text);
    return text;
}

bool CalendarFolder::holds(const std::filesystem::path& file, const CalendarFileVersion& version) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0) return false;
    return CalendarFileVersion::of(status, {}).isSameFileAs(version);
}

std::filesystem::path CalendarFolder::newItemPath() const {
    std::error_code error;
    auto candidate = path_ / (RandomUUID::make() + ".ics");
    while (std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
        candidate = path_ / (RandomUUID::make() + ".ics");
    return candidate;
}

void CalendarFolder::adopt(const std::filesystem::path& file, const std::filesystem::path& target) const {
    if (::rename(file.c_str(), target.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot move " + file.string());
    syncFolder(path_);
    syncFolder(file.parent_path());
}

}  // namespace brimlet
