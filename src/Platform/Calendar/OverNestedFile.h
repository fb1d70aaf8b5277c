#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Calendar/CalendarEntityType.h"
#include "Platform/Foundation/DomainError.h"

namespace brimlet {

class ICalDocument;

// A calendar file whose text for libical nests its components deeper than
// Brimlet reads (ICalReadGate::maximumNesting): it is never handed to
// libical, so it is left out of listings (with a log line naming it) and
// its items are refused for edits. What is known of it comes from its
// lines alone.
class OverNestedFile {
public:
    // The keys (ItemIdentifier::keyOf) of the file's items of the kind: the
    // UIDs of the events or to-dos directly in a VCALENDAR, the file's name
    // for one without a UID.
    static std::vector<std::string> itemKeys(const ICalDocument& document, const std::filesystem::path& file,
                                             CalendarEntityType type);
    // Logs that the file is left out of listings.
    static void noteLeftOut(const std::filesystem::path& file);
    // The refusal of an edit of one of its items.
    static DomainError refusal();
};

}  // namespace brimlet
