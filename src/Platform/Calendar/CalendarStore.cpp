#include "Platform/Calendar/CalendarStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "Platform/Calendar/CalendarFolder.h"
#include "Platform/Calendar/CalendarItemCache.h"
#include "Platform/Calendar/EventOccurrences.h"
#include "Platform/Calendar/EventRecurrence.h"
#include "Platform/Calendar/ICalComponent.h"
#include "Platform/Calendar/ICalDocument.h"
#include "Platform/Calendar/ICalEventCodec.h"
#include "Platform/Calendar/ICalParameterBound.h"
#include "Platform/Calendar/ICalProperties.h"
#include "Platform/Calendar/ICalPropertyEdit.h"
#include "Platform/Calendar/ICalReadGate.h"
#include "Platform/Calendar/ICalReminderCodec.h"
#include "Platform/Calendar/ICalTime.h"
#include "Platform/Calendar/ICalWriteCheck.h"
#include "Platform/Calendar/ItemIdentifier.h"
#include "Platform/Calendar/OverNestedFile.h"
#include "Platform/Calendar/RecurrenceBudget.h"
#include "Platform/Calendar/RecurrenceDatePeriods.h"
#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Foundation/LocalTimeZone.h"
#include "Platform/Foundation/EnvironmentSettings.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Privacy/AuthorizationStore.h"

namespace brimlet {
namespace {

using std::chrono::sys_seconds;

DomainError storeError(long code, const std::string& message) { return DomainError("CalendarStore", code, message); }

DomainError abandonedError() {
    return storeError(11, "The call was abandoned before the event's occurrences were found.");
}

// An item file: its lines as it has them, which an edit changes and writes
// back, what Brimlet understands of them, and which version of the file on
// disk they were read from (the one an edit may replace).
struct ItemFile {
    std::filesystem::path path;
    ICalDocument document;
    ICalComponent root;
    CalendarFileVersion version;
};

// An item found by identifier: its file, its component (none for an
// occurrence that has no override yet), its recurring master and the
// occurrence's original start.
struct ItemMatch {
    CalendarFolder folder;
    ItemFile file;
    icalcomponent* component = nullptr;
    icalcomponent* master = nullptr;
    std::optional<icaltimetype> originalStart;
    // The file holds the item the identifier names more than once (two
    // components with its UID and no RECURRENCE-ID, or two overrides of its
    // occurrence).
    bool repeated = false;
};

icalcomponent_kind itemKind(CalendarEntityType type) {
    return type == CalendarEntityType::event ? ICAL_VEVENT_COMPONENT : ICAL_VTODO_COMPONENT;
}

const std::filesystem::path& rootOf(const CalendarStore::Folders& folders, CalendarEntityType type) {
    return type == CalendarEntityType::event ? folders.events : folders.reminders;
}

// The items of the kind in every VCALENDAR object of a parsed file.
std::vector<icalcomponent*> children(icalcomponent* root, icalcomponent_kind kind) {
    std::vector<icalcomponent*> found;
    for (icalcomponent* calendar : ICalComponent::calendars(root))
        for (icalcomponent* child = icalcomponent_get_first_component(calendar, kind); child;
             child = icalcomponent_get_next_component(calendar, kind))
            found.push_back(child);
    return found;
}

std::string uidOf(icalcomponent* component, const std::filesystem::path& file) {
    const char* uid = icalcomponent_get_uid(component);
    if (uid && *uid) return uid;
    return file.stem().string();
}

bool isOverride(icalcomponent* component) {
    return icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

std::optional<std::string> overrideText(icalcomponent* component) {
    return ICalTime::occurrenceText(ICalTime::read(component, ICAL_RECURRENCEID_PROPERTY));
}

// An item file of lines and what libical read of them; none when libical
// read no calendar.
std::optional<ItemFile> itemOf(const std::filesystem::path& path, ICalDocument document,
                               std::optional<ICalComponent> root, const CalendarFileVersion& version) {
    if (!root || ICalComponent::calendars(root->get()).empty()) return std::nullopt;
    return ItemFile{path, std::move(document), std::move(*root), version};
}

std::optional<ItemFile> itemFrom(const std::filesystem::path& path, ICalDocument document,
                                 const CalendarFileVersion& version = {}) {
    auto root = ICalComponent::parse(document);
    return itemOf(path, std::move(document), std::move(root), version);
}

// An item file as it is now, with the version read; a file past a bound of
// ICalReadGate is never handed to libical.
std::optional<ItemFile> parseItem(const std::filesystem::path& path) {
    CalendarFileVersion version;
    auto text = CalendarFolder::read(path, &version);
    if (!text) return std::nullopt;
    return itemFrom(path, ICalDocument(std::move(*text)), version);
}

DomainError tooLargeError() {
    return storeError(19, "Nothing was written: the calendar file would be larger than 16 MiB, more than Brimlet "
                          "reads a calendar file.");
}

// A text an edit or a new item would write, read as Brimlet reads a file:
// refused, before anything is written, when Brimlet could not read the file
// back (past its size or a bound of ICalReadGate), or libical reads no
// calendar from it (`unreadable`).
ItemFile readBack(const std::filesystem::path& path, std::string text, const CalendarFileVersion& version,
                  const std::string& unreadable) {
    if (text.size() > CalendarFolder::maximumItemSize) throw tooLargeError();
    ICalDocument document(std::move(text));
    std::optional<ICalReadGate::Refusal> refused;
    auto root = ICalComponent::parse(document, &refused);
    if (refused) throw OverNestedFile::refusal();
    auto file = itemOf(path, std::move(document), std::move(root), version);
    if (!file) throw storeError(14, unreadable);
    return std::move(*file);
}

std::optional<CalendarFolder> findFolder(const CalendarStore::Folders& folders, const std::string& identifier,
                                         std::optional<CalendarEntityType> type = std::nullopt) {
    for (auto kind : {CalendarEntityType::event, CalendarEntityType::reminder}) {
        if (type && *type != kind) continue;
        for (auto& folder : CalendarFolder::list(rootOf(folders, kind), kind))
            if (folder.identifier() == identifier) return folder;
    }
    return std::nullopt;
}

// The mode of a new file as the process's umask makes it (read from
// /proc, since umask() can only be read by changing it).
unsigned newFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0) continue;
        try {
            return 0666 & ~static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
        } catch (const std::exception&) {
            break;
        }
    }
    return 0644;
}

// The mode a file has, or the mode a new one gets.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : newFileMode();
}

// Writes a file atomically; `beforeReplace` runs just before the new bytes
// take its place, and what it throws ends the write with nothing replaced.
void writeFile(const std::filesystem::path& path, const std::string& text, std::optional<unsigned> mode = std::nullopt,
               const std::function<void()>& beforeReplace = {}) {
    try {
        AtomicFileWriter::write(path.string(), text, mode.value_or(modeOf(path)), beforeReplace);
    } catch (const DomainError&) {
        throw;
    } catch (const std::exception& error) {
        throw storeError(6, std::string("The calendar file could not be written: ") + error.what());
    }
}

// Another program wrote an item file between an edit's reading it and its
// writing: the edit writes nothing over that change and is made again on
// the file as it is now (CalendarStore::maximumEditAttempts in all).
constexpr long changedMeanwhileCode = 17;

DomainError changedMeanwhile() {
    return storeError(changedMeanwhileCode,
                      "The calendar file was not changed: another program wrote it each time Brimlet was about to "
                      "write its change. Try again.");
}

// Refuses to replace or remove an item file that is no longer the version
// the edit read: its bytes are read again and, once read, its path is
// looked at once more, so that a rename over it or its deletion landing
// while it was read shows. The store's test seams run first and between.
void requireUnchanged(const ItemFile& file, const CalendarStore::EditHooks& hooks) {
    if (hooks.beforeReplace) hooks.beforeReplace(file.path);
    CalendarFileVersion now;
    bool read = CalendarFolder::read(file.path, &now).has_value();
    if (hooks.checkRead) hooks.checkRead(file.path);
    if (!read || now != file.version || !CalendarFolder::holds(file.path, now)) throw changedMeanwhile();
}

// Runs an edit (a read, a change and a write) until it writes over no other
// program's change, at most CalendarStore::maximumEditAttempts times.
template <typename Edit>
auto madeOnTheCurrentFile(Edit edit) -> decltype(edit()) {
    for (int attempt = 1;; ++attempt) {
        try {
            return edit();
        } catch (const DomainError& error) {
            if (error.code() != changedMeanwhileCode || attempt >= CalendarStore::maximumEditAttempts) throw;
        }
    }
}

bool holdsItems(icalcomponent* root) {
    return !children(root, ICAL_VEVENT_COMPONENT).empty() || !children(root, ICAL_VTODO_COMPONENT).empty() ||
           !children(root, ICAL_VJOURNAL_COMPONENT).empty();
}

// Where a parsed component stands among the components of its file's lines.
std::size_t placeOf(icalcomponent* component) {
    auto place = ICalComponent::place(component);
    if (!place) throw storeError(15, "The calendar file was not changed: the item could not be found in it.");
    return *place;
}

// An edit writes into a file's lines only where Brimlet's reading of the
// file nests its components as the lines do.
void requireEditable(const ItemFile& file) {
    if (!file.root.follows(file.document))
        throw storeError(15, "The calendar file was not changed: its components are not nested in a way Brimlet can "
                             "change one line by line without touching others.");
}

// Changes one component of a file through libical (the codecs) and writes
// into the file's lines only what the change set.
template <typename Change>
void edit(ItemFile& file, icalcomponent* component, Change change) {
    ICalPropertyEdit edit(component);
    change();
    edit.write(file.document);
}

// A file's lines as edits leave them, read anew (to replace the version of
// the file that was read).
ItemFile reread(const ItemFile& file, const ICalDocument& document) {
    return readBack(file.path, document.text(), file.version,
                    "The calendar file was not changed: the change would leave it unreadable.");
}

ItemFile edited(const ItemFile& file) { return reread(file, file.document); }

// Removes from a file's lines the items of the kind with the UID (or, with
// `keep`, the ones with another UID).
void removeComponents(ItemFile& file, icalcomponent_kind kind, const std::string& uid, bool keep) {
    for (icalcomponent* component : children(file.root.get(), kind)) {
        if ((uidOf(component, file.path) == uid) == keep) continue;
        file.document.removeComponent(placeOf(component));
    }
}

// Writes the edited file back, or removes it once it holds no item; either
// only over the version of the file that was read.
void storeOrRemove(const ItemFile& file, const CalendarStore::EditHooks& hooks) {
    ItemFile result = edited(file);
    if (holdsItems(result.root.get())) {
        writeFile(file.path, result.document.text(), std::nullopt, [&] { requireUnchanged(file, hooks); });
        return;
    }
    requireUnchanged(file, hooks);
    std::error_code error;
    std::filesystem::remove(file.path, error);
    if (error) throw storeError(6, "The calendar file could not be removed: " + error.message());
}

void requireWritable(const CalendarFolder& folder) {
    if (!folder.isWritable()) throw storeError(2, "The calendar is read-only.");
}

bool overlaps(const CalendarEvent& event, sys_seconds start, sys_seconds end) {
    if (end < start) return false;
    if (event.startDate == event.endDate) return event.startDate >= start && event.startDate <= end;
    return event.startDate < end && event.endDate > start;
}

CalendarEvent identified(CalendarEvent event, const std::string& calendarIdentifier, const std::string& uid,
                         const std::optional<std::string>& occurrence = std::nullopt) {
    event.calendarIdentifier = calendarIdentifier;
    event.identifier = ItemIdentifier::make(calendarIdentifier, uid, occurrence);
    return event;
}

// The order of a listing: by start, then title and identifier.
bool listedBefore(const CalendarEvent& a, const CalendarEvent& b) {
    return std::tie(a.startDate, a.title, a.identifier) < std::tie(b.startDate, b.title, b.identifier);
}

// What a search has found so far in its window.
struct Findings {
    // `total`: the most events answered, the first ones in listing order.
    Findings(sys_seconds start, sys_seconds end, std::size_t total = SIZE_MAX)
        : start(start), end(end), total(total), isEmptySpan(start == end) {}

    sys_seconds start;
    sys_seconds end;
    std::size_t total;
    // The span asked for is one moment (start equal to end).
    bool isEmptySpan;
    std::vector<CalendarEvent> events;
    // Events of the window were left out.
    bool truncated = false;
    // The window was cut: nothing from `end` on is answered.
    bool cutShort = false;

    // Holds the events to at most twice the total: past it, only the first
    // `total` and the one after them (the first left out) are kept, and since
    // nothing that starts after that one can be answered, the window ends
    // with it.
    void bound() {
        if (events.size() <= total || events.size() - total <= total) return;
        auto firstLeftOut = events.begin() + static_cast<std::ptrdiff_t>(total);
        std::nth_element(events.begin(), firstLeftOut, events.end(), listedBefore);
        events.erase(firstLeftOut + 1, events.end());
        end = std::min(end, std::max(start, firstLeftOut->startDate + std::chrono::seconds(1)));
        truncated = cutShort = true;
    }

    // An occurrence starting at `leftOut` was left out: the window ends
    // there (never before its start), and nothing from there on is answered.
    void cut(sys_seconds leftOut) {
        end = std::min(end, std::max(start, leftOut));
        truncated = cutShort = true;
    }

    // A rule's instance limit or its walk's step bound left out an event's
    // occurrences from some start on: they are in no listing, since a
    // listing from any later start walks that rule to the same limit, so the
    // window keeps its end and every other event of it is answered. A span
    // of one moment, where a client paging to the end of a span that was
    // marked so arrives, leaves nothing out: it says so, and the paging ends.
    void limitReached() {
        if (!isEmptySpan) truncated = true;
    }
};

// How long an occurrence of a recurring event can last: a day more for an
// all-day event, whose days follow the local clock.
std::chrono::seconds reachOf(icalcomponent* master) {
    auto event = ICalEventCodec::read(master);
    if (!event) return std::chrono::seconds(0);
    auto length = event->endDate - event->startDate;
    return event->isAllDay ? length + std::chrono::days(1) : length;
}

// The first maximumOccurrencesPerSearch occurrences of a recurring event
// that overlap the window, less the overridden ones, which count among them
// but are answered by their overrides. One start more than that tells
// whether the cap left one out.
void collectOccurrences(icalcomponent* master, const std::string& calendarIdentifier, const std::string& uid,
                        const std::set<std::string>& overridden, Findings& findings) {
    constexpr std::size_t cap = CalendarStore::maximumOccurrencesPerSearch;
    std::optional<sys_seconds> leftOut;
    RecurrenceBudget budget;
    auto originals = EventRecurrence::originalStarts(master, findings.start, findings.end, cap + 1, reachOf(master),
                                                     budget, &leftOut);
    if (budget.wasAbandoned()) throw abandonedError();
    if (leftOut || budget.isCut()) findings.limitReached();
    auto occurrences = EventOccurrences::of(master);
    if (!occurrences) return;
    RecurrenceDatePeriods periods(master);
    std::size_t counted = 0;
    for (const auto& original : originals) {
        auto text = ICalTime::occurrenceText(original);
        if (!text) continue;
        auto event = occurrences->at(original);
        if (event) periods.shape(*event, original);
        if (!event || !overlaps(*event, findings.start, findings.end)) continue;
        if (counted == cap) {
            findings.cut(event->startDate);
            break;
        }
        ++counted;
        if (!overridden.count(*text)) findings.events.push_back(identified(*event, calendarIdentifier, uid, text));
    }
}

void collectEvents(const CalendarFolder& folder, const ItemFile& file, Findings& findings) {
    std::string calendarIdentifier = folder.identifier();
    std::map<std::string, std::set<std::string>> overridden;
    for (icalcomponent* component : children(file.root.get(), ICAL_VEVENT_COMPONENT)) {
        if (!isOverride(component)) continue;
        auto text = overrideText(component);
        auto event = ICalEventCodec::read(component);
        if (!text || !event) continue;
        std::string uid = uidOf(component, file.path);
        overridden[uid].insert(*text);
        if (overlaps(*event, findings.start, findings.end))
            findings.events.push_back(identified(*event, calendarIdentifier, uid, text));
    }
    for (icalcomponent* master : children(file.root.get(), ICAL_VEVENT_COMPONENT)) {
        if (isOverride(master)) continue;
        std::string uid = uidOf(master, file.path);
        if (!EventRecurrence::isRecurring(master)) {
            auto event = ICalEventCodec::read(master);
            if (event && overlaps(*event, findings.start, findings.end))
                findings.events.push_back(identified(*event, calendarIdentifier, uid));
        } else {
            collectOccurrences(master, calendarIdentifier, uid, overridden[uid], findings);
        }
        findings.bound();
    }
}

Reminder reminderOf(icalcomponent* vtodo, const std::string& calendarIdentifier, const std::string& uid) {
    Reminder reminder = ICalReminderCodec::read(vtodo);
    reminder.calendarIdentifier = calendarIdentifier;
    reminder.identifier = ItemIdentifier::make(calendarIdentifier, uid);
    return reminder;
}

std::optional<icaltimetype> occurrenceStart(icalcomponent* master, const std::string& occurrence) {
    icaltimetype named = icaltime_from_string(occurrence.c_str());
    auto until = ICalTime::moment(named);
    if (!until) return std::nullopt;
    RecurrenceBudget budget;
    auto originals =
        EventRecurrence::originalStarts(master, *until, *until, SIZE_MAX, std::chrono::seconds(0), budget);
    for (const auto& original : originals)
        if (ICalTime::occurrenceText(original) == occurrence) return original;
    if (budget.wasAbandoned()) throw abandonedError();
    if (budget.isCut())
        throw storeError(12, "The occurrence cannot be looked up: the event's recurrence rule takes too many "
                             "steps to reach it.");
    return std::nullopt;
}

std::optional<ItemMatch> matchInFile(const CalendarFolder& folder, ItemFile& file, const ItemIdentifier& parts,
                                     CalendarEntityType type) {
    icalcomponent* master = nullptr;
    icalcomponent* override = nullptr;
    std::size_t masters = 0, overrides = 0;
    for (icalcomponent* component : children(file.root.get(), itemKind(type))) {
        if (ItemIdentifier::keyOf(uidOf(component, file.path)) != parts.itemKey) continue;
        if (!isOverride(component)) {
            master = component;
            ++masters;
        } else if (parts.occurrence && overrideText(component) == parts.occurrence) {
            override = component;
            ++overrides;
        }
    }
    if (!parts.occurrence) {
        if (!master || (type == CalendarEntityType::event && EventRecurrence::isRecurring(master))) return std::nullopt;
        return ItemMatch{folder, std::move(file), master, master, std::nullopt, masters > 1};
    }
    if (type != CalendarEntityType::event) return std::nullopt;
    if (override) {
        auto start = ICalTime::read(override, ICAL_RECURRENCEID_PROPERTY);
        return ItemMatch{folder, std::move(file), override, master, start, overrides > 1 || masters > 1};
    }
    if (!master || !EventRecurrence::isRecurring(master)) return std::nullopt;
    auto start = occurrenceStart(master, *parts.occurrence);
    if (!start) return std::nullopt;
    return ItemMatch{folder, std::move(file), nullptr, master, start, masters > 1};
}

// A file larger than Brimlet reads is left out of listings, with a log line.
void noteTooLarge(const std::filesystem::path& file) {
    ComponentLogger::shared<"CalendarStore">().warning("⚠️ Calendar file left out: it is larger than 16 MiB, more "
                                                       "than Brimlet reads: " +
                                                       file.string());
}

// What a listing knows of a file nested deeper than Brimlet reads: nothing
// to list, and its item keys, so that an edit of one is refused.
CalendarItemCache::Entry overNestedEntry(const CalendarFolder& folder, const std::filesystem::path& path,
                                         const ICalDocument& document) {
    OverNestedFile::noteLeftOut(path);
    CalendarItemCache::Entry entry;
    entry.itemKeys = OverNestedFile::itemKeys(document, path, folder.entityType());
    entry.overNested = true;
    return entry;
}

// What a listing needs from one item file: its item keys, and its events
// (when none repeats) or its reminders.
CalendarItemCache::Entry entryOf(const CalendarFolder& folder, const std::optional<ItemFile>& file) {
    CalendarItemCache::Entry entry;
    if (!file) return entry;
    CalendarEntityType type = folder.entityType();
    for (icalcomponent* component : children(file->root.get(), itemKind(type))) {
        entry.itemKeys.push_back(ItemIdentifier::keyOf(uidOf(component, file->path)));
        if (type == CalendarEntityType::event && !isOverride(component) && EventRecurrence::isRecurring(component))
            entry.repeats = true;
        if (type == CalendarEntityType::reminder && !isOverride(component))
            entry.reminders.push_back(reminderOf(component, folder.identifier(), uidOf(component, file->path)));
    }
    if (type == CalendarEntityType::event && !entry.repeats) {
        Findings all{sys_seconds::min(), sys_seconds::max()};
        collectEvents(folder, *file, all);
        entry.events = std::move(all.events);
    }
    entry.itemKeys.shrink_to_fit();
    entry.events.shrink_to_fit();
    entry.reminders.shrink_to_fit();
    return entry;
}

// Reads one item file for the cache: its entry, and (in `parsed`) the file as
// parsed, unless it is nested deeper than Brimlet reads.
CalendarItemCache::Entry loadEntry(const CalendarFolder& folder, const CalendarItemFile& item,
                                   std::optional<ItemFile>& parsed) {
    auto path = folder.path() / item.name;
    if (item.size > CalendarFolder::maximumItemSize) {
        noteTooLarge(path);
        return {};
    }
    CalendarFileVersion version;
    auto text = CalendarFolder::read(path, &version);
    if (!text) return {};
    ICalDocument document(std::move(*text));
    std::optional<ICalReadGate::Refusal> refused;
    std::size_t crowded = 0;
    auto root = ICalComponent::parse(document, &refused, &crowded);
    if (refused) return overNestedEntry(folder, path, document);
    if (crowded) ICalParameterBound::noteLeftOut(path, crowded);
    parsed = itemOf(path, std::move(document), std::move(root), version);
    return entryOf(folder, parsed);
}

std::vector<std::shared_ptr<const CalendarItemCache::Entry>> cachedItems(CalendarItemCache& cache,
                                                                         const CalendarFolder& folder) {
    auto load = [&folder](const CalendarItemFile& item) {
        std::optional<ItemFile> parsed;
        return loadEntry(folder, item, parsed);
    };
    return cache.entries(folder.path(), folder.itemFiles(), load);
}

bool holdsKey(const CalendarItemCache::Entry& entry, const std::string& key) {
    return std::find(entry.itemKeys.begin(), entry.itemKeys.end(), key) != entry.itemKeys.end();
}

// The items an identifier names, each read from its file now: the first one
// only, or (`all`) every one, where files of a collection share a UID.
std::vector<ItemMatch> matchesOf(const CalendarStore::Folders& folders, CalendarItemCache& cache,
                                 const std::string& identifier, CalendarEntityType type, bool all) {
    std::vector<ItemMatch> found;
    auto parts = ItemIdentifier::parse(identifier);
    if (!parts) return found;
    auto folder = findFolder(folders, parts->calendarIdentifier, type);
    if (!folder) return found;
    // A file the cache reads anew (one an edit just wrote) is parsed once:
    // kept here when it holds the item, for matching.
    std::map<std::string, ItemFile> parsed;
    auto load = [&](const CalendarItemFile& item) {
        std::optional<ItemFile> file;
        auto entry = loadEntry(*folder, item, file);
        if (file && holdsKey(entry, parts->itemKey)) parsed.emplace(item.name, std::move(*file));
        return entry;
    };
    for (const auto& entry : cache.entries(folder->path(), folder->itemFiles(), load)) {
        if (!holdsKey(*entry, parts->itemKey)) continue;
        if (entry->overNested) throw OverNestedFile::refusal();
        std::optional<ItemFile> file;
        if (auto kept = parsed.find(entry->file.name); kept != parsed.end()) file = std::move(kept->second);
        else file = parseItem(folder->path() / entry->file.name);
        if (!file) continue;
        if (auto match = matchInFile(*folder, *file, *parts, type)) {
            found.push_back(std::move(*match));
            if (!all) break;
        }
    }
    return found;
}

std::optional<ItemMatch> locate(const CalendarStore::Folders& folders, CalendarItemCache& cache,
                                const std::string& identifier, CalendarEntityType type) {
    auto found = matchesOf(folders, cache, identifier, type, false);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

DomainError notFound(CalendarEntityType type) {
    return storeError(CalendarStore::itemNotFoundCode,
                      type == CalendarEntityType::event ? "The event does not exist." : "The reminder does not exist.");
}

// The one item an identifier names, for an edit: refused when it names
// none, or more than one (files of a collection that share a UID, a file
// that holds it twice), since an edit could not tell which one is meant.
ItemMatch locateOne(const CalendarStore::Folders& folders, CalendarItemCache& cache, const std::string& identifier,
                    CalendarEntityType type) {
    auto found = matchesOf(folders, cache, identifier, type, true);
    if (found.empty()) throw notFound(type);
    if (found.size() == 1 && !found.front().repeated) return std::move(found.front());
    std::string kind = type == CalendarEntityType::event ? "event" : "reminder";
    auto name = [&](std::size_t at) { return found[at].file.path.filename().string(); };
    std::string where = found.size() > 1 ? "the files " + name(0) + " and " + name(1) + " of its calendar hold the same UID"
                                         : "the file " + name(0) + " holds its UID twice";
    throw storeError(16, "The " + kind + " was not changed: its id names more than one " + kind + " (" + where +
                             "). Give one of them another UID, or remove a copy, to change it.");
}

// The folder of the collection an item identifier names, for taking its
// write lock; none when it names none.
std::vector<std::filesystem::path> folderOfItem(const CalendarStore::Folders& folders, const std::string& identifier,
                                                CalendarEntityType type) {
    auto parts = ItemIdentifier::parse(identifier);
    if (!parts) return {};
    auto folder = findFolder(folders, parts->calendarIdentifier, type);
    if (!folder) return {};
    return {folder->path()};
}

std::optional<CalendarEvent> eventOf(const ItemMatch& match) {
    std::string uid = uidOf(match.component ? match.component : match.master, match.file.path);
    std::optional<CalendarEvent> event;
    std::optional<std::string> occurrence;
    if (match.originalStart) occurrence = ICalTime::occurrenceText(*match.originalStart);
    if (match.component) event = ICalEventCodec::read(match.component);
    else event = ICalEventCodec::read(match.master, match.originalStart);
    if (!event) return std::nullopt;
    if (!match.component && match.originalStart)
        RecurrenceDatePeriods(match.master).shape(*event, *match.originalStart);
    return identified(*event, match.folder.identifier(), uid, occurrence);
}

std::optional<sys_seconds> dueMoment(const Reminder& reminder) {
    if (!reminder.dueDateComponents) return std::nullopt;
    const auto& due = *reminder.dueDateComponents;
    return LocalTimeZone::moment({due.year, due.month, due.day, due.hour.value_or(0), due.minute.value_or(0), 0});
}

bool within(const std::optional<sys_seconds>& moment, const ReminderPredicate& predicate) {
    if (!predicate.start && !predicate.end) return true;
    if (!moment) return false;
    return (!predicate.start || *moment >= *predicate.start) && (!predicate.end || *moment <= *predicate.end);
}

bool selects(const ReminderPredicate& predicate, const Reminder& reminder) {
    switch (predicate.kind) {
    case ReminderPredicate::Kind::all: return true;
    case ReminderPredicate::Kind::incomplete:
        return !reminder.isCompleted && within(dueMoment(reminder), predicate);
    case ReminderPredicate::Kind::completed: return reminder.isCompleted && within(reminder.completionDate, predicate);
    }
    return false;
}

void requireCalendar(const std::optional<CalendarFolder>& folder, CalendarEntityType wanted,
                     const CalendarStore::Folders& folders, const std::string& identifier) {
    if (folder) return;
    if (findFolder(folders, identifier)) {
        throw storeError(1, wanted == CalendarEntityType::event ? "This calendar does not allow events."
                                                                : "This calendar does not allow reminders.");
    }
    throw storeError(1, "No calendar has been set.");
}

// Refuses, before anything is written, a change whose item Brimlet could
// not read back from the file as the change would leave it; answers the item
// as read back.
ItemMatch requireReadBack(const CalendarFolder& folder, ItemFile file, const std::string& identifier,
                          CalendarEntityType type) {
    auto parts = ItemIdentifier::parse(identifier);
    std::optional<ItemMatch> match;
    if (parts) match = matchInFile(folder, file, *parts, type);
    if (type == CalendarEntityType::event && (!match || !eventOf(*match)))
        throw storeError(14, "The event was not saved: it could not be read back from the calendar file as the "
                             "change would leave it (for one, a day that would begin outside the years 0001 to 9999 "
                             "in UTC).");
    if (type == CalendarEntityType::reminder && !match)
        throw storeError(14, "The reminder was not saved: it could not be read back from the file as it would "
                             "be written.");
    return std::move(*match);
}

// Writes an edited file back over the version read, once the item it
// changed reads back from it; answers the item as written.
ItemMatch writeReadBack(const CalendarFolder& folder, const ItemFile& file, const std::string& identifier,
                        CalendarEntityType type, const CalendarStore::EditHooks& hooks) {
    ItemFile result = edited(file);
    std::string text = result.document.text();
    ItemMatch written = requireReadBack(folder, std::move(result), identifier, type);
    writeFile(file.path, text, std::nullopt, [&] { requireUnchanged(file, hooks); });
    return written;
}

// Writes a new item file into the folder, once Brimlet could read it back;
// answers its path (its stem is the item's UID).
template <typename Value, typename Make>
std::filesystem::path placeNewItem(const CalendarFolder& folder, const Value& value, Make make) {
    auto path = folder.newItemPath();
    std::string uid = path.stem().string();
    ICalComponent root = ICalComponent::makeCalendar();
    ICalComponent item = make(value, uid);
    icalcomponent_add_component(root.get(), item.release());
    ICalWriteCheck::require(root.get());
    std::string text = root.text();
    ItemFile file = readBack(path, text, {}, "The new item could not be read back.");
    requireReadBack(folder, std::move(file), ItemIdentifier::make(folder.identifier(), uid), folder.entityType());
    writeFile(path, text);
    return path;
}

// A new item's file whose item is not found after all is taken away again:
// a create that answers failure leaves no file.
DomainError withdrawn(const std::filesystem::path& path, DomainError error) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return error;
}

// A reminder whose file gives it no UID is known by the file's name. Once
// Brimlet changes it, that name is written into it as its UID (into every
// to-do of the file known by it), so that it keeps its key when a move gives
// its file a new name in another folder.
void writeKnownUid(icalcomponent* vtodo, const std::filesystem::path& file, const std::string& uid) {
    const char* own = icalcomponent_get_uid(vtodo);
    if ((own && *own) || uidOf(vtodo, file) != uid) return;
    ICalProperties::removeAll(vtodo, ICAL_UID_PROPERTY);  // an empty one
    icalcomponent_add_property(vtodo, icalproperty_new_uid(uid.c_str()));
}

// Writes a reminder's changes into its file's lines (and its UID into the
// to-dos known by it); a move raises the bookkeeping even without a change.
void writeReminder(ItemFile& file, icalcomponent* changed, const Reminder& reminder, const std::string& uid,
                   bool moved) {
    for (icalcomponent* vtodo : children(file.root.get(), ICAL_VTODO_COMPONENT)) {
        bool isChanged = vtodo == changed || (moved && uidOf(vtodo, file.path) == uid);
        const char* own = icalcomponent_get_uid(vtodo);
        bool known = !(own && *own) && uidOf(vtodo, file.path) == uid;
        if (!isChanged && !known) continue;
        edit(file, vtodo, [&] {
            writeKnownUid(vtodo, file.path, uid);
            if (isChanged && !ICalReminderCodec::apply(reminder, vtodo) && moved) ICalProperties::revise(vtodo);
        });
    }
}

// Renames the old list's file of a moved reminder into the new list's folder
// as `target`; false when the two folders lie on different file systems.
bool adoptedInto(const CalendarFolder& folder, const std::filesystem::path& file,
                 const std::filesystem::path& target) {
    try {
        folder.adopt(file, target);
        return true;
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::cross_device_link) return false;
        throw storeError(6, std::string("The calendar file could not be moved: ") + error.what());
    }
}

// Moves a reminder into another list's folder with its changes, whole or not
// at all: the moved text is written beside the new list's files first, and
// nothing of the old list changes until the new folder has taken it, so a
// folder gone or full leaves the old list's file as it was. A file that
// holds this reminder alone is then renamed into the folder and the moved
// text put in its place: each step is atomic, so a process killed at any
// moment leaves the reminder in exactly one list (in the new one, unchanged,
// between the two renames). A file that holds other items as well, or one on
// another file system, cannot be moved by a rename: the moved text takes its
// place in the new folder and the reminder is then taken out of the old
// file, so a kill between the two leaves it in both lists, never in
// neither. The moved file is the old one less its other items and the
// VCALENDAR objects that do not hold it. Either way the old file is renamed,
// replaced or taken out of its list only while it is the version read; when
// another program wrote it meanwhile, nothing is moved. Answers the reminder
// as written.
ItemMatch moveReminder(ItemMatch& match, const CalendarFolder& folder, const Reminder& reminder,
                       const std::string& uid, const CalendarStore::EditHooks& hooks) {
    ICalDocument others = match.file.document;
    for (auto kind : {ICAL_VTODO_COMPONENT, ICAL_VEVENT_COMPONENT, ICAL_VJOURNAL_COMPONENT})
        for (icalcomponent* component : children(match.file.root.get(), kind))
            if (uidOf(component, match.file.path) != uid) others.removeComponent(placeOf(component));
    auto isMoved = [&](icalcomponent* todo) { return uidOf(todo, match.file.path) == uid; };
    for (icalcomponent* calendar : ICalComponent::calendars(match.file.root.get())) {
        auto todos = children(calendar, ICAL_VTODO_COMPONENT);
        if (std::none_of(todos.begin(), todos.end(), isMoved)) others.removeComponent(placeOf(calendar));
    }
    ItemFile moved = reread(match.file, others);
    requireEditable(moved);
    writeReminder(moved, nullptr, reminder, uid, true);
    std::string movedText = moved.document.text();
    ItemMatch written = requireReadBack(folder, edited(moved), ItemIdentifier::make(folder.identifier(), uid),
                                        CalendarEntityType::reminder);

    removeComponents(match.file, ICAL_VTODO_COMPONENT, uid, false);
    bool alone = !holdsItems(edited(match.file).root.get());
    auto target = folder.newItemPath();
    bool adopted = false;
    try {
        writeFile(target, movedText, modeOf(match.file.path), [&] {
            requireUnchanged(match.file, hooks);
            if (alone) adopted = adoptedInto(folder, match.file.path, target);
        });
    } catch (...) {
        // The old file renamed into the folder, but the moved text could not
        // take its place: it goes back to its list as it was.
        if (adopted) ::rename(target.c_str(), match.file.path.c_str());
        throw;
    }
    if (adopted) return written;
    try {
        storeOrRemove(match.file, {});
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        throw;
    }
    return written;
}

// An occurrence that has no override yet, in its file with one added at the
// end of the calendar: the master's own lines less the ones that make it
// recur, with the occurrence's RECURRENCE-ID.
ItemMatch withOverride(ItemMatch match, const std::string& identifier) {
    std::unique_ptr<icalproperty, void (*)(icalproperty*)> recurrenceId(
        ICalEventCodec::recurrenceId(match.master, *match.originalStart), icalproperty_free);
    ICalWriteCheck::require(recurrenceId.get());
    ICalDocument& document = match.file.document;
    document.addComponent(placeOf(icalcomponent_get_parent(match.master)),
                          document.componentText(placeOf(match.master), ICalEventCodec::namesLeftOutOfOverrides(),
                                                 {ICalProperties::line(recurrenceId.get())}));
    ItemFile file = edited(match.file);
    requireEditable(file);
    auto parts = ItemIdentifier::parse(identifier);
    std::optional<ItemMatch> found;
    if (parts) found = matchInFile(match.folder, file, *parts, CalendarEntityType::event);
    if (!found || !found->component) throw storeError(5, "The event cannot be changed.");
    return std::move(*found);
}

}  // namespace

CalendarStore::CalendarStore(Folders folders, AuthorizationStore& authorization)
    : folders_(std::move(folders)), authorization_(&authorization) {
    static const bool quiet = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)quiet;
}

CalendarStore::Folders CalendarStore::foldersFromEnvironment() {
    return {EnvironmentSettings::calendarsFolder(), EnvironmentSettings::remindersFolder()};
}

std::shared_ptr<CalendarStore> CalendarStore::fromEnvironment() {
    return std::make_shared<CalendarStore>(foldersFromEnvironment(), AuthorizationStore::shared());
}

AuthorizationStatus CalendarStore::authorizationStatus(CalendarEntityType type) const {
    return authorization_->status(type == CalendarEntityType::event ? AuthorizationService::calendars
                                                                    : AuthorizationService::reminders);
}

bool CalendarStore::requestFullAccess(CalendarEntityType type) {
    auto service = type == CalendarEntityType::event ? AuthorizationService::calendars : AuthorizationService::reminders;
    return authorization_->requestAccess(service) == AuthorizationStatus::fullAccess;
}

std::vector<Calendar> CalendarStore::calendars(CalendarEntityType type) const {
    std::vector<Calendar> found;
    for (const auto& folder : CalendarFolder::list(rootOf(folders_, type), type)) found.push_back(folder.calendar());
    std::sort(found.begin(), found.end(), [](const Calendar& a, const Calendar& b) {
        return std::tie(a.title, a.identifier) < std::tie(b.title, b.identifier);
    });
    return found;
}

std::optional<Calendar> CalendarStore::calendarWithIdentifier(const std::string& identifier) const {
    if (auto folder = findFolder(folders_, identifier)) return folder->calendar();
    return std::nullopt;
}

std::optional<Calendar> CalendarStore::defaultCalendar(CalendarEntityType type) {
    const auto& root = rootOf(folders_, type);
    auto held = writeLocks_.lock({root});
    if (CalendarFolder::list(root, type).empty()) {
        std::error_code error;
        auto folder = root / "default";
        std::filesystem::create_directories(folder, error);
        if (!error) {
            try {
                AtomicFileWriter::write((folder / "displayname").string(),
                                        type == CalendarEntityType::event ? "Calendar\n" : "Reminders\n",
                                        newFileMode());
            } catch (const std::exception&) {
            }
        }
    }
    std::optional<Calendar> chosen;
    for (const auto& folder : CalendarFolder::list(root, type)) {
        Calendar calendar = folder.calendar();
        if (!calendar.allowsContentModifications) continue;
        if (!chosen || std::tie(calendar.title, calendar.identifier) < std::tie(chosen->title, chosen->identifier))
            chosen = calendar;
    }
    return chosen;
}

std::optional<Calendar> CalendarStore::defaultCalendarForNewEvents() {
    return defaultCalendar(CalendarEntityType::event);
}

std::optional<Calendar> CalendarStore::defaultCalendarForNewReminders() {
    return defaultCalendar(CalendarEntityType::reminder);
}

sys_seconds CalendarStore::searchEnd(sys_seconds start, sys_seconds end) {
    using namespace std::chrono;
    sys_days day = floor<days>(start);
    year_month_day date{day};
    // Past the calendar's last years there is nothing to bound.
    if (!date.ok() || date.year() > year::max() - searchSpan) return end;
    year_month_day later = date + searchSpan;
    if (!later.ok()) later = later.year() / later.month() / last;  // from 29 February
    return std::min(end, sys_days(later) + (start - day));
}

EventSearch CalendarStore::searchEvents(sys_seconds start, sys_seconds end, const std::vector<Calendar>& calendars) const {
    sys_seconds searchedEnd = searchEnd(start, end);
    Findings findings{start, searchedEnd, maximumEventsPerSearch};
    std::set<std::string> searched;
    for (const auto& calendar : calendars) {
        if (!searched.insert(calendar.identifier).second) continue;
        auto folder = findFolder(folders_, calendar.identifier, CalendarEntityType::event);
        if (!folder) continue;
        for (const auto& entry : cachedItems(cache_, *folder)) {
            if (!entry->repeats) {
                for (const auto& event : entry->events) {
                    if (!overlaps(event, findings.start, findings.end)) continue;
                    findings.events.push_back(event);
                    findings.bound();
                }
            } else if (auto file = parseItem(folder->path() / entry->file.name)) {
                collectEvents(*folder, *file, findings);
            }
        }
    }
    std::stable_sort(findings.events.begin(), findings.events.end(), listedBefore);
    if (findings.events.size() > maximumEventsPerSearch)
        findings.cut(findings.events[maximumEventsPerSearch].startDate);
    EventSearch search{std::move(findings.events), findings.cutShort ? findings.end : searchedEnd, findings.truncated};
    // A cut listing ends before the first start left out, so that a listing
    // from there answers each event once (the ones still running there
    // again) and no group of events with one start is split; only a cut at
    // the listing's own start keeps the first ones, as it cannot end sooner.
    if (findings.cutShort && search.end > start) {
        auto from = std::lower_bound(search.events.begin(), search.events.end(), search.end,
                                     [](const CalendarEvent& event, sys_seconds end) { return event.startDate < end; });
        search.events.erase(from, search.events.end());
    }
    if (search.events.size() > maximumEventsPerSearch) search.events.resize(maximumEventsPerSearch);
    return search;
}

std::vector<CalendarEvent> CalendarStore::events(sys_seconds start, sys_seconds end,
                                                 const std::vector<Calendar>& calendars) const {
    return searchEvents(start, end, calendars).events;
}

std::optional<CalendarEvent> CalendarStore::findEvent(const std::string& identifier) const {
    auto match = locate(folders_, cache_, identifier, CalendarEntityType::event);
    if (!match) return std::nullopt;
    return eventOf(*match);
}

std::optional<CalendarEvent> CalendarStore::eventWithIdentifier(const std::string& identifier) const {
    return findEvent(identifier);
}

CalendarEvent CalendarStore::saveEvent(const CalendarEvent& event) {
    auto folder = findFolder(folders_, event.calendarIdentifier, CalendarEntityType::event);
    requireCalendar(folder, CalendarEntityType::event, folders_, event.calendarIdentifier);
    if (!event.identifier.empty()) {
        auto parts = ItemIdentifier::parse(event.identifier);
        if (parts && parts->calendarIdentifier != folder->identifier())
            throw storeError(8, "Events cannot be moved to another calendar.");
        return updateEvent(event.identifier, EventChanges::allOf(event));
    }
    auto held = writeLocks_.lock({folder->path()});
    requireWritable(*folder);
    if (event.endDate < event.startDate) throw storeError(4, "The start date must be before the end date.");
    auto path = placeNewItem(*folder, event, ICalEventCodec::make);
    auto saved = findEvent(ItemIdentifier::make(folder->identifier(), path.stem().string()));
    if (!saved) throw withdrawn(path, storeError(9, "The saved event could not be read back."));
    return *saved;
}

CalendarEvent CalendarStore::updateEvent(const std::string& identifier, const EventChanges& changes) {
    auto held = writeLocks_.lock(folderOfItem(folders_, identifier, CalendarEntityType::event));
    return madeOnTheCurrentFile([&] {
        ItemMatch match = locateOne(folders_, cache_, identifier, CalendarEntityType::event);
        auto current = eventOf(match);
        if (!current) throw notFound(CalendarEntityType::event);
        requireWritable(match.folder);
        CalendarEvent desired = changes.appliedTo(*current);
        if (desired.endDate < desired.startDate) throw storeError(4, "The start date must be before the end date.");
        requireEditable(match.file);
        bool isNew = !match.component;
        if (isNew) match = withOverride(std::move(match), identifier);
        icalcomponent* component = match.component;
        edit(match.file, component, [&] {
            if (isNew) ICalEventCodec::placeOverride(component, match.master, *match.originalStart);
            if (!ICalEventCodec::apply(desired, component) && isNew) ICalProperties::revise(component);
        });
        auto written = writeReadBack(match.folder, match.file, identifier, CalendarEntityType::event, editHooks_);
        auto saved = eventOf(written);
        if (!saved) throw storeError(9, "The saved event could not be read back.");
        return *saved;
    });
}

void CalendarStore::removeEvent(const CalendarEvent& event) { removeEvent(event.identifier); }

void CalendarStore::removeEvent(const std::string& identifier) {
    auto held = writeLocks_.lock(folderOfItem(folders_, identifier, CalendarEntityType::event));
    madeOnTheCurrentFile([&] {
        ItemMatch match = locateOne(folders_, cache_, identifier, CalendarEntityType::event);
        if (!eventOf(match)) throw notFound(CalendarEntityType::event);
        requireWritable(match.folder);
        requireEditable(match.file);
        if (match.originalStart) {
            if (match.component) match.file.document.removeComponent(placeOf(match.component));
            if (icalcomponent* master = match.master)
                edit(match.file, master, [&] { ICalEventCodec::exclude(master, *match.originalStart); });
        } else {
            removeComponents(match.file, ICAL_VEVENT_COMPONENT, uidOf(match.master, match.file.path), false);
        }
        storeOrRemove(match.file, editHooks_);
    });
}

std::vector<Reminder> CalendarStore::reminders(const ReminderPredicate& predicate) const {
    std::vector<Reminder> found;
    std::set<std::string> searched;
    for (const auto& identifier : predicate.calendarIdentifiers) {
        if (!searched.insert(identifier).second) continue;
        auto folder = findFolder(folders_, identifier, CalendarEntityType::reminder);
        if (!folder) continue;
        for (const auto& entry : cachedItems(cache_, *folder))
            for (const auto& reminder : entry->reminders)
                if (selects(predicate, reminder)) found.push_back(reminder);
    }
    return found;
}

std::optional<Reminder> CalendarStore::findReminder(const std::string& identifier) const {
    auto match = locate(folders_, cache_, identifier, CalendarEntityType::reminder);
    if (!match) return std::nullopt;
    return reminderOf(match->component, match->folder.identifier(), uidOf(match->component, match->file.path));
}

std::optional<Reminder> CalendarStore::reminderWithIdentifier(const std::string& identifier) const {
    return findReminder(identifier);
}

Reminder CalendarStore::saveReminder(const Reminder& reminder) {
    if (!reminder.identifier.empty()) return updateReminder(reminder.identifier, ReminderChanges::allOf(reminder));
    auto folder = findFolder(folders_, reminder.calendarIdentifier, CalendarEntityType::reminder);
    requireCalendar(folder, CalendarEntityType::reminder, folders_, reminder.calendarIdentifier);
    auto held = writeLocks_.lock({folder->path()});
    requireWritable(*folder);
    if (reminder.priority < 0 || reminder.priority > 9) throw storeError(10, "The priority must be between 0 and 9.");
    auto path = placeNewItem(*folder, reminder, ICalReminderCodec::make);
    auto saved = findReminder(ItemIdentifier::make(folder->identifier(), path.stem().string()));
    if (!saved) throw withdrawn(path, storeError(9, "The saved reminder could not be read back."));
    return *saved;
}

Reminder CalendarStore::updateReminder(const std::string& identifier, const ReminderChanges& changes) {
    std::optional<CalendarFolder> target;
    if (changes.calendarIdentifier) {
        target = findFolder(folders_, *changes.calendarIdentifier, CalendarEntityType::reminder);
        requireCalendar(target, CalendarEntityType::reminder, folders_, *changes.calendarIdentifier);
    }
    auto lockedFolders = folderOfItem(folders_, identifier, CalendarEntityType::reminder);
    if (target) lockedFolders.push_back(target->path());
    auto held = writeLocks_.lock(lockedFolders);
    if (target) requireWritable(*target);
    if (changes.priority && (*changes.priority < 0 || *changes.priority > 9))
        throw storeError(10, "The priority must be between 0 and 9.");
    return madeOnTheCurrentFile([&] {
        ItemMatch match = locateOne(folders_, cache_, identifier, CalendarEntityType::reminder);
        requireWritable(match.folder);
        requireEditable(match.file);
        std::string uid = uidOf(match.component, match.file.path);
        Reminder desired = changes.appliedTo(reminderOf(match.component, match.folder.identifier(), uid));
        CalendarFolder folder = target.value_or(match.folder);
        std::string savedIdentifier = ItemIdentifier::make(folder.identifier(), uid);
        std::optional<ItemMatch> written;
        if (folder.identifier() == match.folder.identifier()) {
            writeReminder(match.file, match.component, desired, uid, false);
            written = writeReadBack(folder, match.file, savedIdentifier, CalendarEntityType::reminder, editHooks_);
        } else {
            written = moveReminder(match, folder, desired, uid, editHooks_);
        }
        return reminderOf(written->component, folder.identifier(), uid);
    });
}

void CalendarStore::removeReminder(const Reminder& reminder) { removeReminder(reminder.identifier); }

void CalendarStore::removeReminder(const std::string& identifier) {
    auto held = writeLocks_.lock(folderOfItem(folders_, identifier, CalendarEntityType::reminder));
    madeOnTheCurrentFile([&] {
        ItemMatch match = locateOne(folders_, cache_, identifier, CalendarEntityType::reminder);
        requireWritable(match.folder);
        requireEditable(match.file);
        removeComponents(match.file, ICAL_VTODO_COMPONENT, uidOf(match.component, match.file.path), false);
        storeOrRemove(match.file, editHooks_);
    });
}

void CalendarStore::setEditHooks(EditHooks hooks) {
    writeLocks_.setWaitObserver(hooks.waitingForFolder);
    editHooks_ = std::move(hooks);
}

}  // namespace brimlet
