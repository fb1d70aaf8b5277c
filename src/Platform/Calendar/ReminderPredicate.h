#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace brimlet {

// Which reminders a fetch selects, within the given lists (an empty list of
// lists selects nothing).
struct ReminderPredicate {
    enum class Kind { all, incomplete, completed };

    Kind kind = Kind::all;
    std::vector<std::string> calendarIdentifiers;
    // For incomplete: the due-date window; for completed: the completion-date
    // window. Both bounds inclusive; an absent bound is open.
    std::optional<std::chrono::sys_seconds> start;
    std::optional<std::chrono::sys_seconds> end;
};

}  // namespace brimlet
