#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "Platform/Calendar/DateComponents.h"

namespace brimlet {

// One reminder (a to-do). A new reminder has an empty identifier until the
// store saves it.
struct Reminder {
    std::string identifier;
    std::string calendarIdentifier;
    std::string title;
    std::optional<DateComponents> dueDateComponents;
    long priority = 0;
    bool isCompleted = false;
    std::optional<std::chrono::sys_seconds> completionDate;
    std::string notes;

    bool operator==(const Reminder&) const = default;
};

}  // namespace brimlet
