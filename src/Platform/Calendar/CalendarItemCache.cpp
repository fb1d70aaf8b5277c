/*
 * Keeps per-folder cache entries, keyed by file name, for one local zone key. entries() builds the
 * zone key, takes the entries of unchanged files through known(), and runs the loader for the rest
 * without holding the lock. If anything was loaded or files disappeared, it stores the folder's
 * whole set back. store replaces a folder's map as a whole, so entries of deleted files drop out,
 * and a new zone key clears every folder. Two concurrent calls may both load the same file.
 */
#include "Platform/Calendar/CalendarItemCache.h"

#include "Platform/Foundation/EnvironmentSettings.h"
#include "Platform/Foundation/LocalTimeZone.h"

namespace brimlet {
namespace {

// The local zone as the C library sees it now: its name and its offsets in
// a winter and a summer month.
std::string localZoneKey() {
    std::string key = EnvironmentSettings::value("TZ").value_or("");
    using namespace std::chrono;
    // A winter and a summer date, so that a change in either standard or daylight offset changes
    // the key; a date the zone cannot resolve counts as offset 0.
    for (auto moment : {sys_days(year(2024) / January / 15), sys_days(year(2024) / July / 15)}) {
        auto fields = LocalTimeZone::fields(sys_seconds(moment));
        key += "|" + std::to_string(fields ? fields->offsetSeconds : 0);
    }
    return key;
}

}  // namespace

std::vector<std::shared_ptr<const CalendarItemCache::Entry>> CalendarItemCache::known(
    const std::filesystem::path& folder, const std::vector<CalendarItemFile>& files, const std::string& zone) {
    std::vector<std::shared_ptr<const Entry>> found(files.size());
    std::lock_guard lock(mutex_);
    auto cached = folders_.find(folder.native());
    // A different zone key or an unknown folder leaves every slot null, so each file is loaded
    // again.
    if (zone != zone_ || cached == folders_.end()) return found;
    for (std::size_t at = 0; at < files.size(); ++at) {
        auto entry = cached->second.find(files[at].name);
        // The match covers name, inode, size and both times, so a file replaced or rewritten under
        // the same name is reloaded.
        if (entry != cached->second.end() && entry->second->file == files[at]) found[at] = entry->second;
    }
    return found;
}

void CalendarItemCache::store(const std::filesystem::path& folder, const std::vector<std::shared_ptr<const Entry>>& found,
                              const std::string& zone) {
    FolderEntries entries;
    for (const auto& entry : found) entries.emplace(entry->file.name, entry);
    std::lock_guard lock(mutex_);
    if (zone != zone_) {
        folders_.clear();
        zone_ = zone;
    }
    folders_[folder.native()] = std::move(entries);
}

std::vector<std::shared_ptr<const CalendarItemCache::Entry>> CalendarItemCache::entries(
    const std::filesystem::path& folder, const std::vector<CalendarItemFile>& files, const Loader& load) {
    std::string zone = localZoneKey();
    auto found = known(folder, files, zone);
    bool loaded = false;
    for (std::size_t at = 0; at < files.size(); ++at) {
        if (found[at]) continue;
        Entry entry = load(files[at]);
        // The entry is stamped with the listing's file record, whatever the loader set, so the
        // next call compares against it.
        entry.file = files[at];
        found[at] = std::make_shared<const Entry>(std::move(entry));
        loaded = true;
    }
    // Nothing loaded can still mean files were deleted: 5 stored entries against 4 cached files
    // rewrites the folder with those 4.
    if (loaded || storedCount(folder) != files.size()) store(folder, found, zone);
    return found;
}

std::size_t CalendarItemCache::storedCount(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    auto cached = folders_.find(folder.native());
    return cached == folders_.end() ? 0 : cached->second.size();
}

}  // namespace brimlet
