#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimlet {

// An iCalendar text as content lines, each kept as the text has it (its
// physical lines, folding and endings), grouped by the components they
// belong to; and edits of whole content lines and components. text()
// answers the text with the edits made and every other byte as it was, so
// an edit changes only the lines it sets. Lines an edit adds are folded at
// 75 octets and end as the text's lines end (CRLF, or LF in a text whose
// first line ends so). Edits name the lines and components of the text as
// it was given; the queries answer for that text, not for the edited one.
// A byte order mark at the start of a line (the text's first, or the first
// of a calendar another text was joined with) is kept in the text and read
// as no part of the line. The text may hold several VCALENDAR objects.
class ICalDocument {
public:
    // The deepest nesting of components Brimlet reads (a VCALENDAR alone is
    // one level, an event in it two, an alarm in that three): far past any
    // real calendar, and shallow enough for libical, which follows a tree
    // with one call per level.
    static constexpr std::size_t maximumNesting = 64;

    struct Component {
        // The component's name in capitals ("VEVENT", "X-NEST").
        std::string name;
        // Its BEGIN line, and its END line (lineCount() when the text ends
        // before it).
        std::size_t begin = 0;
        std::size_t end = 0;
        std::optional<std::size_t> parent;
    };

    explicit ICalDocument(std::string text);

    std::size_t lineCount() const { return lines_.size(); }
    // A content line unfolded, without its ending.
    std::string line(std::size_t index) const;
    // The property name of a line in capitals ("BEGIN" for a BEGIN line).
    const std::string& name(std::size_t index) const { return lines_[index].name; }
    // The component a line belongs to (its own for a BEGIN or END line);
    // none for a line outside every component.
    std::optional<std::size_t> owner(std::size_t index) const;
    // Whether the line begins a component, and which.
    std::optional<std::size_t> begins(std::size_t index) const;
    // Whether the line begins or ends a component (a BEGIN or END line with
    // a value, an END only while a component is open).
    bool isBoundary(std::size_t index) const { return lines_[index].boundary; }
    // Whether the line has more parameters than libical is given
    // (ICalParameterBound), and how many lines of the text have.
    bool isPastParameterBound(std::size_t index) const { return lines_[index].pastParameterBound; }
    std::size_t linesPastParameterBound() const { return linesPastParameterBound_; }
    // The deepest nesting of the text's components (0 for none).
    std::size_t nesting() const { return nesting_; }
    // Components in the order their BEGIN lines come.
    const std::vector<Component>& components() const { return components_; }
    // The property lines of a component itself (not of its children).
    std::vector<std::size_t> properties(std::size_t component) const;

    // The text of a component as the text has it, without its own property
    // lines of the names given (in capitals), with `added` content lines
    // after its last property line.
    std::string componentText(std::size_t component, const std::vector<std::string>& leftOut,
                              const std::vector<std::string>& added) const;

    // Sets a property of a component: its lines of that name (in capitals)
    // give way to the content lines given, where the first of them stood, or
    // after the component's last property line when it had none.
    void setProperty(std::size_t component, const std::string& name, const std::vector<std::string>& lines);
    // Adds content lines after a component's last line of that name (or its
    // last property line), keeping the ones it has.
    void addProperty(std::size_t component, const std::string& name, const std::vector<std::string>& lines);
    // Removes a component with everything in it.
    void removeComponent(std::size_t component);
    // Adds a component's text (its lines ended as this text's) at the end
    // of another component.
    void addComponent(std::size_t parent, const std::string& text);

    // The text with the edits made.
    std::string text() const;
    // The ending of the text's lines: "\r\n", or "\n".
    const std::string& ending() const { return ending_; }
    // Content lines folded at 75 octets, each ended as this text's.
    std::string folded(const std::vector<std::string>& lines) const;

private:
    struct Line {
        std::size_t from = 0;  // its first byte in the text
        std::size_t to = 0;    // one past its last, ending included
        std::size_t mark = 0;  // the length of a byte order mark it starts with
        std::string name;
        std::optional<std::size_t> owner;
        std::optional<std::size_t> begins;
        bool boundary = false;
        bool pastParameterBound = false;
    };
    // What an edit made of a line: text put before it and after it, and
    // whether the line itself is replaced (an empty replacement removes it).
    struct LineEdit {
        std::string before;
        std::optional<std::string> replacement;
        std::string after;
    };

    void readLines();
    void readComponents();
    // A line as the text has it, its mark included.
    std::string_view raw(std::size_t index) const;
    // A line unfolded, without its mark and ending: a view into the text, or
    // into `buffer` for a folded line.
    std::string_view unfoldedLine(std::size_t index, std::string& buffer) const;
    // The line after which a component's new property lines go: its last
    // property line, or its BEGIN line.
    std::size_t propertyEnd(std::size_t component) const;
    // Edits the line after which (or before which, for the end of the
    // text) inserted text goes.
    void insertAfter(std::size_t index, const std::string& text);
    LineEdit& editOf(std::size_t index);

    std::string text_;
    std::string ending_;
    std::vector<Line> lines_;
    std::vector<Component> components_;
    std::size_t nesting_ = 0;
    std::size_t linesPastParameterBound_ = 0;
    // One per line once an edit is made (none while the text is only read).
    std::vector<LineEdit> edits_;
    std::string atEnd_;
};

}  // namespace brimlet
