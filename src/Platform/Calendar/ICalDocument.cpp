/*
 * Keeps an iCalendar text as the byte ranges of its content lines and records edits against those
 * lines instead of changing the text. The constructor picks the line ending from the first LF, and
 * readLines then splits the bytes into content lines, where a physical line starting with a space
 * or tab extends the previous range. readComponents unfolds each line to name it, gives it the
 * innermost open component as its owner, and pairs BEGIN and END lines into components. Edits go
 * into a per-line LineEdit array made at the first edit, or into atEnd_, and text() replays the
 * original bytes with them.
 */
#include "Platform/Calendar/ICalDocument.h"

#include <algorithm>

#include "Platform/Calendar/ICalContentLines.h"
#include "Platform/Calendar/ICalParameterBound.h"

namespace brimlet {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool startsContinuation(std::string_view text, std::size_t at) {
    return at < text.size() && (text[at] == ' ' || text[at] == '\t');
}

// A mark counts only where it starts the line; cutting the text at next keeps the comparison from
// reaching into the following line.
std::size_t markAt(std::string_view text, std::size_t at) {
    return text.substr(at, byteOrderMark.size()) == byteOrderMark ? byteOrderMark.size() : 0;
}

// The name of the component a BEGIN or END line names, in capitals and
// without the white space that ends it (as libical reads it); none for a
// line that names none (libical reads a line without ";" or ":" after its
// name as no property at all).
std::optional<std::string> componentName(std::string_view line) {
    std::size_t value = ICalContentLines::valueStart(line);
    if (value == std::string_view::npos) return std::nullopt;
    return ICalContentLines::capitals(ICalContentLines::trimmedEnd(line.substr(value)));
}

// Inserted text always starts on a line of its own: when the output does not already end in LF
// (the last line had no ending), the document's ending goes first.
void putInserted(std::string& out, const std::string& inserted, const std::string& ending) {
    if (inserted.empty()) return;
    if (!out.empty() && out.back() != '\n') out += ending;
    out += inserted;
}

}  // namespace

ICalDocument::ICalDocument(std::string text) : text_(std::move(text)) {
    std::size_t newline = text_.find('\n');
    // Only the first line decides: CRLF when it ends in CR LF, LF when it ends in a bare LF, and
    // CRLF for a text with no LF at all.
    ending_ = newline != std::string::npos && newline > 0 && text_[newline - 1] == '\r' ? "\r\n"
              : newline != std::string::npos                                            ? "\n"
                                                                                        : "\r\n";
    readLines();
    readComponents();
}

ICalDocument::LineEdit& ICalDocument::editOf(std::size_t index) {
    // The array is sized to the line count at the first edit and never again, so an index always
    // names a line of the text as given.
    if (edits_.empty()) edits_.resize(lines_.size());
    return edits_[index];
}

void ICalDocument::readLines() {
    std::string_view text = text_;
    lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t newline = text.find('\n', at);
        std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        // A continuation only extends the previous line's range; one at the very start of the text
        // becomes a line of its own.
        if (startsContinuation(text, at) && !lines_.empty()) lines_.back().to = next;
        else lines_.push_back(Line{at, next, markAt(text.substr(0, next), at), {}, std::nullopt, std::nullopt, false});
        at = next;
    }
}

void ICalDocument::readComponents() {
    std::vector<std::size_t> open;
    std::string buffer;
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        std::string_view unfolded = unfoldedLine(index, buffer);
        Line& current = lines_[index];
        current.name = ICalContentLines::name(unfolded);
        // The owner is the innermost open component; a BEGIN line is then given the component it
        // opens. An END line keeps the one it closes, which is still open at this point.
        if (!open.empty()) current.owner = open.back();
        current.pastParameterBound = ICalParameterBound::exceeds(unfolded);
        if (current.pastParameterBound) ++linesPastParameterBound_;
        // A BEGIN or END line without ':' is read as an ordinary line, neither opening nor closing
        // anything.
        auto named = current.name == "BEGIN" || current.name == "END" ? componentName(unfolded) : std::nullopt;
        if (!named) continue;
        if (current.name == "BEGIN") {
            std::optional<std::size_t> parent;
            if (!open.empty()) parent = open.back();
            // end starts as lines_.size(), meaning unterminated, until a matching END line sets
            // it.
            components_.push_back(Component{*named, index, lines_.size(), parent});
            current.owner = current.begins = components_.size() - 1;
            current.boundary = true;
            open.push_back(components_.size() - 1);
            nesting_ = std::max(nesting_, open.size());
        } else if (!open.empty()) {
            components_[open.back()].end = index;
            current.boundary = true;
            open.pop_back();
        }
    }
}

std::string_view ICalDocument::raw(std::size_t index) const {
    return std::string_view(text_).substr(lines_[index].from, lines_[index].to - lines_[index].from);
}

std::string_view ICalDocument::unfoldedLine(std::size_t index, std::string& buffer) const {
    std::string_view physical = raw(index).substr(lines_[index].mark);
    std::size_t newline = physical.find('\n');
    // A line counts as folded only when an LF comes before its last byte; the usual unfolded case
    // answers a view into text_ without copying.
    if (newline == std::string_view::npos || newline + 1 == physical.size()) {  // not folded
        std::string_view bare = physical.substr(0, newline);
        if (!bare.empty() && bare.back() == '\r') bare.remove_suffix(1);
        return bare;
    }
    auto unfolded = ICalContentLines::unfold(physical);
    // The view then points into buffer: it lives only as long as buffer, and the next call with
    // the same buffer overwrites it.
    buffer = unfolded.empty() ? std::string() : std::move(unfolded.front());
    return buffer;
}

std::string ICalDocument::line(std::size_t index) const {
    std::string buffer;
    return std::string(unfoldedLine(index, buffer));
}

std::optional<std::size_t> ICalDocument::owner(std::size_t index) const { return lines_[index].owner; }

std::optional<std::size_t> ICalDocument::begins(std::size_t index) const { return lines_[index].begins; }

std::vector<std::size_t> ICalDocument::properties(std::size_t component) const {
    std::vector<std::size_t> found;
    const Component& whole = components_[component];
    // Lines of nested components have a deeper owner and are skipped.
    for (std::size_t index = whole.begin + 1; index < whole.end; ++index)
        if (lines_[index].owner == component) found.push_back(index);
    return found;
}

std::size_t ICalDocument::propertyEnd(std::size_t component) const {
    const Component& whole = components_[component];
    std::size_t last = whole.begin;
    for (std::size_t index = whole.begin + 1; index < whole.end; ++index) {
        // Stops at the first child's BEGIN, so own properties written after a child are not
        // considered; with no property before the first child the answer is the BEGIN line.
        if (lines_[index].begins) break;
        if (lines_[index].owner == component) last = index;
    }
    return last;
}

std::string ICalDocument::componentText(std::size_t component, const std::vector<std::string>& leftOut,
                                        const std::vector<std::string>& added) const {
    const Component& whole = components_[component];
    std::size_t propertiesEnd = propertyEnd(component);
    std::string text;
    auto put = [&](std::string_view piece) {
        if (!text.empty() && text.back() != '\n') text += ending_;
        text.append(piece);
    };
    // The bound on lines_.size() covers an unterminated component, whose end equals lines_.size().
    for (std::size_t index = whole.begin; index <= whole.end && index < lines_.size(); ++index) {
        // The BEGIN and END lines are never left out, even when their name is listed.
        bool own = lines_[index].owner == component && index != whole.begin && index != whole.end;
        if (!own || std::find(leftOut.begin(), leftOut.end(), lines_[index].name) == leftOut.end()) put(raw(index));
        if (index == propertiesEnd) put(folded(added));
    }
    // A component the text never closes gets a generated END line, so the text answered is
    // complete.
    if (whole.end == lines_.size()) put(folded({"END:" + whole.name}));
    if (!text.empty() && text.back() != '\n') text += ending_;
    return text;
}

void ICalDocument::insertAfter(std::size_t index, const std::string& text) {
    if (index < lines_.size()) editOf(index).after += text;
    else atEnd_ += text;
}

void ICalDocument::setProperty(std::size_t component, const std::string& name, const std::vector<std::string>& lines) {
    bool placed = false;
    for (std::size_t index : properties(component)) {
        if (lines_[index].name != name) continue;
        // The first line of the name takes all the new lines, and every later one is removed by an
        // empty replacement. Example: two ATTENDEE lines and one new line leave the new line where
        // the first ATTENDEE stood.
        editOf(index).replacement = placed ? std::string() : folded(lines);
        placed = true;
    }
    if (!placed) insertAfter(propertyEnd(component), folded(lines));
}

void ICalDocument::addProperty(std::size_t component, const std::string& name, const std::vector<std::string>& lines) {
    std::optional<std::size_t> last;
    for (std::size_t index : properties(component))
        if (lines_[index].name == name) last = index;
    // With no line of that name, the new lines go after the last property line, or after BEGIN
    // when there is none.
    insertAfter(last.value_or(propertyEnd(component)), folded(lines));
}

void ICalDocument::removeComponent(std::size_t component) {
    const Component& whole = components_[component];
    // The range from BEGIN to END also holds every child's lines, so the children go too.
    for (std::size_t index = whole.begin; index <= whole.end && index < lines_.size(); ++index)
        editOf(index).replacement = std::string();
}

void ICalDocument::addComponent(std::size_t parent, const std::string& text) {
    std::size_t end = components_[parent].end;
    // The text goes before the parent's END line so it lands inside the parent; a parent the text
    // never closes gets it at the end.
    if (end < lines_.size()) editOf(end).before += text;
    else atEnd_ += text;
}

std::string ICalDocument::text() const {
    // Without any edit the text comes back byte for byte, plus anything added at the end.
    if (edits_.empty()) {
        std::string out = text_;
        putInserted(out, atEnd_, ending_);
        return out;
    }
    std::string out;
    out.reserve(text_.size() + text_.size() / 8);
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        const LineEdit& edit = edits_[index];
        putInserted(out, edit.before, ending_);
        if (!edit.replacement) out.append(raw(index));
        else putInserted(out, *edit.replacement, ending_);
        putInserted(out, edit.after, ending_);
    }
    putInserted(out, atEnd_, ending_);
    return out;
}

std::string ICalDocument::folded(const std::vector<std::string>& lines) const {
    std::string text;
    for (const auto& line : lines) text += ICalContentLines::fold(line, ending_);
    return text;
}

}  // namespace brimlet
