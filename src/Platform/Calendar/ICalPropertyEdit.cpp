/*
 * Compares libical's print of a component's properties before and after an edit, and writes to the
 * ICalDocument only the names whose print changed. The constructor must run before the component
 * is changed, and write() after it. When a property that may repeat only gained trailing values,
 * those values are appended. Otherwise all of that name's lines are replaced, and a name with no
 * lines left is cleared. Every check that can throw runs before the document is touched.
 */
#include "Platform/Calendar/ICalPropertyEdit.h"

#include <algorithm>

#include "Platform/Calendar/ICalComponent.h"
#include "Platform/Calendar/ICalContentLines.h"
#include "Platform/Calendar/ICalDocument.h"
#include "Platform/Calendar/ICalProperties.h"
#include "Platform/Calendar/ICalWriteCheck.h"
#include "Platform/Foundation/DomainError.h"

namespace brimlet {
namespace {

bool isWrittenKind(icalproperty_kind kind) {
    return kind != ICAL_X_PROPERTY && kind != ICAL_XLICERROR_PROPERTY && kind != ICAL_NO_PROPERTY &&
           kind != ICAL_ANY_PROPERTY;
}

// Properties RFC 5545 lets a component hold more than once.
bool mayRepeatInAComponent(const std::string& name) {
    static const char* const names[] = {"ATTACH", "ATTENDEE", "CATEGORIES", "COMMENT",        "CONTACT",
                                        "EXDATE", "RDATE",    "RELATED-TO", "REQUEST-STATUS", "RESOURCES"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* repeated) { return name == repeated; });
}

}  // namespace

std::vector<ICalPropertyEdit::Printed> ICalPropertyEdit::printed(icalcomponent* component) {
    std::vector<Printed> found;
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        icalproperty_kind kind = icalproperty_isa(property);
        if (!isWrittenKind(kind)) continue;
        const char* name = icalproperty_kind_to_string(kind);
        if (!name) continue;
        // Capitals make a property's name compare equal in the before and after lists.
        found.push_back(Printed{ICalContentLines::capitals(name), ICalProperties::line(property), property});
    }
    return found;
}

ICalPropertyEdit::ICalPropertyEdit(icalcomponent* component) : component_(component), before_(printed(component)) {}

void ICalPropertyEdit::write(ICalDocument& document) const {
    auto place = ICalComponent::place(component_);
    // Throws before anything is written, so the document stays unchanged.
    if (!place || *place >= document.components().size())
        throw DomainError("CalendarStore", 15, "The calendar file was not changed: the item could not be found in it.");
    std::vector<Printed> after = printed(component_);
    std::vector<std::string> names;
    // Collects the names in first-seen order, taking before_ and then after. A property the edit
    // removed appears only in before_, so its change carries no lines.
    for (const std::vector<Printed>* side : {&before_, static_cast<const std::vector<Printed>*>(&after)})
        for (const auto& property : *side)
            if (std::find(names.begin(), names.end(), property.name) == names.end()) names.push_back(property.name);

    struct Change {
        std::string name;
        std::vector<std::string> lines;
        bool added;
    };
    std::vector<Change> changes;
    for (const auto& name : names) {
        std::vector<std::string> old, now;
        std::vector<icalproperty*> nowProperties;
        for (const auto& property : before_)
            if (property.name == name) old.push_back(property.line);
        for (const auto& property : after) {
            if (property.name != name) continue;
            now.push_back(property.line);
            nowProperties.push_back(property.property);
        }
        // An unchanged print is skipped, which keeps the file's own lines for that property.
        if (old == now) continue;
        // Example: EXDATE printed [a, b] before and [a, b, c] after is an addition, so first is 2
        // and only c is written. [a, c] after would replace both lines. A name not in the repeat
        // list is never an addition.
        bool added =
            mayRepeatInAComponent(name) && now.size() > old.size() && std::equal(old.begin(), old.end(), now.begin());
        std::size_t first = added ? old.size() : 0;
        // Only the lines about to be written are checked. Every check runs before the loop of
        // writes below.
        for (std::size_t at = first; at < nowProperties.size(); ++at) ICalWriteCheck::require(nowProperties[at]);
        changes.push_back(
            Change{name, std::vector<std::string>(now.begin() + static_cast<std::ptrdiff_t>(first), now.end()), added});
    }
    // A component holds an end (DTEND, DUE) or a DURATION, never both.
    bool endWritten = std::any_of(changes.begin(), changes.end(), [](const Change& change) {
        // An end the edit removed has no lines, so it does not count.
        return (change.name == "DTEND" || change.name == "DUE") && !change.lines.empty();
    });
    bool durationWritten = std::any_of(changes.begin(), changes.end(),
                                       [](const Change& change) { return change.name == "DURATION"; });
    // A DURATION change with no lines clears every DURATION line. It is added only when the edit
    // did not itself change DURATION.
    if (endWritten && !durationWritten) changes.push_back(Change{"DURATION", {}, false});
    for (const auto& change : changes) {
        // addProperty places the new lines after the existing ones.
        if (change.added) document.addProperty(*place, change.name, change.lines);
        else document.setProperty(*place, change.name, change.lines);
    }
}

}  // namespace brimlet
