#pragma once

#include <memory>
#include <optional>
#include <string>

#include <libical/ical.h>

namespace brimlet {

// Owns one libical component tree (usually a VCALENDAR) and frees it once.
// Only the calendar platform layer sees libical.
class ICalComponent {
public:
    ICalComponent() = default;
    explicit ICalComponent(icalcomponent* component) : component_(component) {}

    // Parses iCalendar text; none when it holds no component. Recurrence
    // rules, and lines libical cannot read, are kept as the text has them
    // (ICalKeptLines): text() writes them back so, and ICalRuleText reads
    // the rules.
    static std::optional<ICalComponent> parse(const std::string& text);
    // A new VCALENDAR with VERSION 2.0 and Brimlet's PRODID.
    static ICalComponent makeCalendar();

    icalcomponent* get() const { return component_.get(); }
    explicit operator bool() const { return component_ != nullptr; }
    ICalComponent clone() const;
    // The iCalendar text of the tree, kept lines as they were parsed.
    std::string text() const;

    // Hands ownership to libical (for adding as a child of another component).
    icalcomponent* release() { return component_.release(); }

private:
    struct Free {
        void operator()(icalcomponent* component) const { icalcomponent_free(component); }
    };
    std::unique_ptr<icalcomponent, Free> component_;
};

}  // namespace brimlet
