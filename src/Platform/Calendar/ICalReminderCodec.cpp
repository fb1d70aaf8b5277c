/*
 * Translates between Reminder values and VTODO components. read takes the first property of each
 * kind. apply writes only the fields that differ from what read reports, then calls revise so sync
 * programs see the change. make builds a fresh VTODO with a UID, its completion state, its fields
 * and creation stamps. Completion and due date are each rewritten as a group of related
 * properties, so those properties stay consistent with one another.
 */
#include "Platform/Calendar/ICalReminderCodec.h"

#include <cstring>

#include "Platform/Calendar/ICalProperties.h"
#include "Platform/Calendar/ICalTime.h"

namespace brimlet {
namespace {

bool isCompleted(icalcomponent* vtodo) {
    // A COMPLETED time alone marks the reminder done, whatever STATUS says.
    if (icalcomponent_get_first_property(vtodo, ICAL_COMPLETED_PROPERTY)) return true;
    icalproperty* status = icalcomponent_get_first_property(vtodo, ICAL_STATUS_PROPERTY);
    return status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED;
}

void setCompletion(icalcomponent* vtodo, bool completed) {
    // All three are cleared together so that status, completion time and percent agree. Undoing
    // completion leaves only STATUS:NEEDS-ACTION.
    ICalProperties::removeAll(vtodo, ICAL_STATUS_PROPERTY);
    ICalProperties::removeAll(vtodo, ICAL_COMPLETED_PROPERTY);
    ICalProperties::removeAll(vtodo, ICAL_PERCENTCOMPLETE_PROPERTY);
    if (completed) {
        auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
        icalcomponent_add_property(vtodo, icalproperty_new_status(ICAL_STATUS_COMPLETED));
        icalcomponent_add_property(vtodo, ICalTime::property(ICAL_COMPLETED_PROPERTY, ICalTime::utc(now)));
        icalcomponent_add_property(vtodo, icalproperty_new_percentcomplete(100));
    } else {
        icalcomponent_add_property(vtodo, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
    }
}

void setDue(icalcomponent* vtodo, const std::optional<DateComponents>& due) {
    ICalProperties::removeAll(vtodo, ICAL_DUE_PROPERTY);
    // DURATION goes too, since a VTODO holds a DUE or a DURATION, never both. With no due date,
    // neither property remains.
    ICalProperties::removeAll(vtodo, ICAL_DURATION_PROPERTY);
    if (!due) return;
    icalproperty* property = icalproperty_new(ICAL_DUE_PROPERTY);
    // The property is not yet in the component, so it is freed here if ICalTime::write throws, and
    // the error passes on.
    try {
        ICalTime::write(property, *due);
    } catch (...) {
        icalproperty_free(property);
        throw;
    }
    icalcomponent_add_property(vtodo, property);
}

// Writes the fields in which `desired` differs from the VTODO; answers whether
// anything was written.
bool writeFields(const Reminder& desired, icalcomponent* vtodo) {
    // The comparison is with what read returns. A title whose bytes read as U+FFFD, and which is
    // sent back unchanged, is therefore not rewritten, and the file keeps its bytes.
    Reminder current = ICalReminderCodec::read(vtodo);
    bool changed = false;
    // A missing SUMMARY is written even for an empty title, because keepEmpty is true.
    if (desired.title != current.title || !icalcomponent_get_first_property(vtodo, ICAL_SUMMARY_PROPERTY)) {
        ICalProperties::setText(vtodo, ICAL_SUMMARY_PROPERTY, desired.title, true);
        changed = true;
    }
    if (desired.notes != current.notes) {
        ICalProperties::setText(vtodo, ICAL_DESCRIPTION_PROPERTY, desired.notes);
        changed = true;
    }
    if (desired.priority != current.priority) {
        ICalProperties::removeAll(vtodo, ICAL_PRIORITY_PROPERTY);
        // Priority 0 writes no PRIORITY property at all.
        if (desired.priority != 0)
            icalcomponent_add_property(vtodo, icalproperty_new_priority(static_cast<int>(desired.priority)));
        changed = true;
    }
    if (desired.isCompleted != current.isCompleted) {
        setCompletion(vtodo, desired.isCompleted);
        changed = true;
    }
    if (desired.dueDateComponents != current.dueDateComponents) {
        setDue(vtodo, desired.dueDateComponents);
        changed = true;
    }
    return changed;
}

}  // namespace

Reminder ICalReminderCodec::read(icalcomponent* vtodo) {
    Reminder reminder;
    reminder.title = ICalProperties::text(vtodo, ICAL_SUMMARY_PROPERTY);
    reminder.notes = ICalProperties::text(vtodo, ICAL_DESCRIPTION_PROPERTY);
    if (icalproperty* priority = icalcomponent_get_first_property(vtodo, ICAL_PRIORITY_PROPERTY))
        reminder.priority = icalproperty_get_priority(priority);
    reminder.isCompleted = isCompleted(vtodo);
    reminder.completionDate = ICalTime::moment(ICalTime::read(vtodo, ICAL_COMPLETED_PROPERTY));
    reminder.dueDateComponents = ICalTime::components(ICalTime::read(vtodo, ICAL_DUE_PROPERTY));
    return reminder;
}

bool ICalReminderCodec::apply(const Reminder& desired, icalcomponent* vtodo) {
    bool changed = writeFields(desired, vtodo);
    // Nothing is revised when no field differed, so SEQUENCE and LAST-MODIFIED stay as they were.
    if (changed) ICalProperties::revise(vtodo);
    return changed;
}

ICalComponent ICalReminderCodec::make(const Reminder& reminder, const std::string& uid) {
    ICalComponent vtodo(icalcomponent_new(ICAL_VTODO_COMPONENT));
    icalcomponent_add_property(vtodo.get(), icalproperty_new_uid(uid.c_str()));
    // Runs before writeFields, which then sees completion as already equal and skips it. Without
    // this call, a reminder that is not completed would get no STATUS.
    setCompletion(vtodo.get(), reminder.isCompleted);
    // Its result is not needed: the new VTODO has no SUMMARY yet, so a title is always written.
    writeFields(reminder, vtodo.get());
    // stamp sets CREATED and leaves SEQUENCE out, unlike revise.
    ICalProperties::stamp(vtodo.get(), true);
    return vtodo;
}

}  // namespace brimlet
