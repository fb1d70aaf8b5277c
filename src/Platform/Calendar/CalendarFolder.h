#pragma once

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
    // The text of one item file (at most 16 MiB); none when unreadable. With
    // `version`, also which version of the file was read.
    static std::optional<std::string> read(const std::filesystem::path& file, CalendarFileVersion* version = nullptr);
    // A path for a new item file, named by a fresh UUID that no file has yet.
    std::filesystem::path newItemPath() const;
    // Moves an item file of another collection into this one under a fresh
    // name with one rename, so that the item is never in both collections nor
    // in neither, and answers its new path. Throws std::system_error when the
    // file cannot be renamed (std::errc::cross_device_link when the two
    // folders lie on different file systems).
    std::filesystem::path adopt(const std::filesystem::path& file) const;

private:
    std::string readSmallFile(const char* name) const;

    std::filesystem::path path_;
    CalendarEntityType entityType_;
};

}  // namespace brimlet
