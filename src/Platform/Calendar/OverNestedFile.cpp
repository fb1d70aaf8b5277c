/*
 * Handles a calendar file nested deeper than libical is let read. itemKeys finds the items from
 * the document's own line structure instead. Each VEVENT or VTODO directly under a top-level
 * VCALENDAR gets the key of its UID, which libical reads from that one line. An item whose UID is
 * missing or unreadable gets the key of the file's stem. noteLeftOut logs that such a file was
 * skipped, and refusal is the error (code 18) for changing one.
 */
#include "Platform/Calendar/OverNestedFile.h"

#include <algorithm>
#include <memory>

#include <libical/ical.h>

#include "Platform/Calendar/ICalDocument.h"
#include "Platform/Calendar/ICalReadGate.h"
#include "Platform/Calendar/ItemIdentifier.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {
namespace {

bool isTopLevelItemOfLines(const ICalDocument& document, std::size_t component, const char* kind) {
    const auto& components = document.components();
    const auto& item = components[component];
    // Items nested any deeper, or under a VCALENDAR that itself has a parent, are skipped.
    if (item.name != kind || !item.parent) return false;
    const auto& calendar = components[*item.parent];
    return calendar.name == "VCALENDAR" && !calendar.parent;
}

// The UID a line gives, read by libical from that one line (escapes and
// all, as a parsed file would give it); empty for none.
std::string uidReadFromLine(std::string line) {
    // NUL bytes are dropped, since libical reads C strings and would stop at the first one.
    line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
    std::unique_ptr<icalproperty, void (*)(icalproperty*)> property(ICalReadGate::parseProperty(line),
                                                                   icalproperty_free);
    // A line that fails to parse, or parses as another property, gives an empty UID, the same as
    // none.
    if (!property || icalproperty_isa(property.get()) != ICAL_UID_PROPERTY) return {};
    const char* uid = icalproperty_get_uid(property.get());
    return uid ? uid : "";
}

std::string uidReadFromLines(const ICalDocument& document, std::size_t component) {
    // The first UID line of the item wins; any later ones are ignored.
    for (std::size_t line : document.properties(component))
        if (document.name(line) == "UID")
            return uidReadFromLine(document.line(line));
    return {};
}

}  // namespace

std::vector<std::string> OverNestedFile::itemKeys(const ICalDocument& document, const std::filesystem::path& file,
                                                  CalendarEntityType type) {
    const char* kind = type == CalendarEntityType::event ? "VEVENT" : "VTODO";
    std::vector<std::string> keys;
    for (std::size_t component = 0; component < document.components().size(); ++component) {
        if (!isTopLevelItemOfLines(document, component, kind)) continue;
        std::string uid = uidReadFromLines(document, component);
        // "team.ics" without a UID gives keyOf("team"), so two UID-less items in one file share a
        // key.
        keys.push_back(ItemIdentifier::keyOf(uid.empty() ? file.stem().string() : uid));
    }
    return keys;
}

void OverNestedFile::noteLeftOut(const std::filesystem::path& file) {
    // Only logged; the caller decides to leave the file out.
    ComponentLogger::shared<"CalendarStore">().warning(
        "⚠️ Calendar file left out: its components are nested more than " +
        std::to_string(ICalReadGate::maximumNesting) + " levels deep: " + file.string());
}

DomainError OverNestedFile::refusal() {
    return DomainError("CalendarStore", 18,
                       "The calendar file was not changed: its components are nested more than " +
                           std::to_string(ICalReadGate::maximumNesting) +
                           " levels deep, deeper than Brimlet reads a calendar file.");
}

}  // namespace brimlet
