#pragma once

#include <optional>
#include <string>

#include "Platform/Calendar/DateComponents.h"
#include "Platform/Calendar/Reminder.h"

namespace brimlet {

// What one edit of a reminder sets: the fields given, and nothing else; with
// `calendarIdentifier`, the list it moves to. The store makes them on the
// reminder as its file holds it when the edit runs, so an edit never writes
// back a value read before it (a completion stays when another call renames
// the reminder).
struct ReminderChanges {
    std::optional<std::string> title;
    std::optional<bool> isCompleted;
    std::optional<DateComponents> dueDateComponents;
    std::optional<std::string> notes;
    std::optional<long> priority;
    std::optional<std::string> calendarIdentifier;
    // Whether the due date is taken away (only a whole reminder without one
    // does that: no call of a tool can).
    bool removesDueDate = false;

    // Every field a caller can set, as a whole reminder has them (a due date
    // it lacks is taken away), and its list.
    static ReminderChanges allOf(const Reminder& reminder) {
        return {reminder.title,    reminder.isCompleted,        reminder.dueDateComponents, reminder.notes,
                reminder.priority, reminder.calendarIdentifier, !reminder.dueDateComponents};
    }

    // The reminder with these fields set.
    Reminder appliedTo(Reminder reminder) const {
        if (title) reminder.title = *title;
        if (isCompleted) reminder.isCompleted = *isCompleted;
        if (dueDateComponents || removesDueDate) reminder.dueDateComponents = dueDateComponents;
        if (notes) reminder.notes = *notes;
        if (priority) reminder.priority = *priority;
        if (calendarIdentifier) reminder.calendarIdentifier = *calendarIdentifier;
        return reminder;
    }
};

}  // namespace brimlet
