#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Calendar/CalendarEntityType.h"

namespace brimlet {

// The opaque identifiers the store hands out. A calendar's is a stable key of
// its kind and folder name; an item's joins its calendar's, a key of its UID
// and, for an occurrence of a recurring event, the occurrence's original start
// ("20240115T083000Z" or "20240115"). Keys are derived, never the names
// themselves, so no identifier is ever taken for a path.
struct ItemIdentifier {
    std::string calendarIdentifier;
    std::string itemKey;
    std::optional<std::string> occurrence;

    static std::string forCalendar(CalendarEntityType type, std::string_view folderName);
    static std::string keyOf(std::string_view text);
    static std::string make(const std::string& calendarIdentifier, std::string_view uid,
                            const std::optional<std::string>& occurrence = std::nullopt);
    // Splits an identifier that the store could have made; none otherwise.
    static std::optional<ItemIdentifier> parse(std::string_view identifier);
};

}  // namespace brimlet
