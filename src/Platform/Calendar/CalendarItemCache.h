#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Calendar/CalendarEvent.h"
#include "Platform/Calendar/CalendarItemFile.h"
#include "Platform/Calendar/Reminder.h"

namespace brimlet {

// What the store read from the item files of its collections, kept per file
// and reused while the file is unchanged (same inode, size and times), so a
// listing parses only the files that are new or changed since the last call
// and a change by another program is seen on the next one. Only the values a
// listing needs are kept, never the parsed trees. Times of all-day and
// floating items follow the local zone, so everything is dropped when that
// zone changes. Safe to use from any thread; loading runs outside the lock.
class CalendarItemCache {
public:
    struct Entry {
        CalendarItemFile file;
        // The keys of the UIDs of the file's items, overrides included.
        std::vector<std::string> itemKeys;
        // The file's events and overrides (identified), when none repeats.
        std::vector<CalendarEvent> events;
        std::vector<Reminder> reminders;
        // The file holds a repeating event: its occurrences depend on the
        // range asked for and are read from the file at every call.
        bool repeats = false;
        // The file nests its components deeper than Brimlet reads
        // (OverNestedFile): nothing of it is listed, its items (keys read
        // from its lines) are refused for edits.
        bool overNested = false;
    };
    using Loader = std::function<Entry(const CalendarItemFile&)>;

    // The entries of one collection, in the order of its files: cached where
    // a file is unchanged, loaded one file at a time otherwise. Entries of
    // files that are gone are dropped.
    std::vector<std::shared_ptr<const Entry>> entries(const std::filesystem::path& folder,
                                                      const std::vector<CalendarItemFile>& files,
                                                      const Loader& load);

private:
    // By file name, per folder path as text.
    using FolderEntries = std::map<std::string, std::shared_ptr<const Entry>, std::less<>>;

    // The cached entries of unchanged files, null for the others.
    std::vector<std::shared_ptr<const Entry>> known(const std::filesystem::path& folder,
                                                    const std::vector<CalendarItemFile>& files,
                                                    const std::string& zone);
    void store(const std::filesystem::path& folder, const std::vector<std::shared_ptr<const Entry>>& found,
               const std::string& zone);
    std::size_t storedCount(const std::filesystem::path& folder);

    std::mutex mutex_;
    std::string zone_;
    std::map<std::string, FolderEntries, std::less<>> folders_;
};

}  // namespace brimlet
