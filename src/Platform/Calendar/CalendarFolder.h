#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Calendar/Calendar.h"
#include "Platform/Calendar/CalendarFileVersion.h"
#include "Platform/Calendar/CalendarItemFile.h"

namespace brimlet {

// One vdir collection on disk: a folder with a "displayname" and a "color"
// file and one ".ics" file per item. Only real folders and regular files are
// used; symbolic links are not followed out of the store.
class CalendarFolder {
public:
    CalendarFolder(std::filesystem::path path, CalendarEntityType entityType);

    // The collections directly under a root, in no particular order.
    static std::vector<CalendarFolder> list(const std::filesystem::path& root, CalendarEntityType entityType);

    const std::filesystem::path& path() const { return path_; }
    std::string identifier() const;
    Calendar calendar() const;
    bool isWritable() const;

    CalendarEntityType entityType() const { return entityType_; }

    // The item files of the collection, sorted by name. Opening the folder
    // this way also removes the side files that a write killed before its
    // rename left behind ("<name>.ics.tmp-XXXXXX", older than a minute).
    std::vector<CalendarItemFile> itemFiles() const;
    // The largest item file read.
    static constexpr std::size_t maximumItemSize = 16 * 1024 * 1024;

    // The text of one item file (at most maximumItemSize); none when
    // unreadable or not a regular file (found without waiting: a FIFO at
    // the name is refused, never opened for good). With `version`, also
    // which version of the file the bytes read are.
    static std::optional<std::string> read(const std::filesystem::path& file, CalendarFileVersion* version = nullptr);
    // Whether a path names the file of a version now (the same file, size
    // and times), seen without reading it.
    static bool holds(const std::filesystem::path& file, const CalendarFileVersion& version);
    // A path for a new item file, named by a fresh UUID that no file has yet.
    std::filesystem::path newItemPath() const;
    // Moves an item file of another collection into this one as `target`
    // (a path newItemPath() gave) with one rename, so that the item is never
    // in both collections nor in neither. Throws std::system_error when the
    // file cannot be renamed (the folder is gone, say;
    // std::errc::cross_device_link when the two folders lie on different
    // file systems).
    void adopt(const std::filesystem::path& file, const std::filesystem::path& target) const;

private:
    std::string readSmallFile(const char* name) const;

    std::filesystem::path path_;
    CalendarEntityType entityType_;
};

}  // namespace brimlet
