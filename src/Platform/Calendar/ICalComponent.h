#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "Platform/Calendar/ICalReadGate.h"

namespace brimlet {

class ICalDocument;

// Owns one libical component tree (usually a VCALENDAR) and frees it once.
// Only the calendar platform layer sees libical. A tree parsed from a text
// is what Brimlet understands of it, never what it writes back: edits write
// the text's own lines (ICalDocument) and print only what they set.
class ICalComponent {
public:
    ICalComponent() = default;
    explicit ICalComponent(icalcomponent* component) : component_(component) {}

    // Parses iCalendar text; none when it holds no component, or when the
    // text libical would read is past a bound of ICalReadGate (such a text is
    // never handed to libical; `refused` says which; `linesLeftOut` counts
    // the lines the gate kept from libical). Each component of the tree carries its place
    // among the document's components (place()), and each RRULE of an item
    // its text as the file has it (ICalRuleText); a line whose name starts
    // with "X-BRIMLET-" is not read at all, so no line of a file is ever
    // taken for one of Brimlet's marks, nor is a BEGIN or END line that
    // the document does not read as one (so libical nests the components
    // as the document does). A text of several VCALENDAR objects gives a
    // tree of libical's XROOT kind that holds them.
    static std::optional<ICalComponent> parse(const std::string& text);
    static std::optional<ICalComponent> parse(const ICalDocument& document,
                                              std::optional<ICalReadGate::Refusal>* refused = nullptr,
                                              std::size_t* linesLeftOut = nullptr);
    // A new VCALENDAR with VERSION 2.0 and Brimlet's PRODID.
    static ICalComponent makeCalendar();

    // The VCALENDAR objects of a parsed tree: the root itself, or the ones
    // an XROOT holds; none for a tree of another kind.
    static std::vector<icalcomponent*> calendars(icalcomponent* root);

    // The index among the document's components (ICalDocument::components())
    // of the one a parsed component was read from.
    static std::optional<std::size_t> place(icalcomponent* component);
    // Whether the tree's components are the document's, each once, nested
    // as the document nests them: the condition for writing what an edit of
    // the tree changed into the document's lines.
    bool follows(const ICalDocument& document) const;

    icalcomponent* get() const { return component_.get(); }
    explicit operator bool() const { return component_ != nullptr; }
    // The iCalendar text of a tree Brimlet made (a new item's file), folded
    // at 75 octets with CRLF endings.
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
