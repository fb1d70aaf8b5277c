#include "Platform/Calendar/ICalComponent.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Platform/Calendar/ICalContentLines.h"
#include "Platform/Calendar/ICalDocument.h"
#include "Platform/Calendar/ICalReadGate.h"
#include "Platform/Calendar/ICalRuleText.h"

namespace brimlet {
namespace {

constexpr const char* placeMark = "X-BRIMLET-PLACE";
constexpr std::string_view marksPrefix = "X-BRIMLET-";

bool isMark(const std::string& name) { return name.rfind(marksPrefix, 0) == 0; }

// Whether a line is a rule of a time zone's observance (STANDARD, DAYLIGHT),
// which libical reads itself to work the zone's changes out.
bool isZoneRule(const ICalDocument& document, std::size_t line) {
    auto owner = document.owner(line);
    if (!owner) return false;
    const std::string& name = document.components()[*owner].name;
    return name == "STANDARD" || name == "DAYLIGHT";
}

// Properties whose value can be a list of dates; libical keeps only the
// first 500 values of one line.
bool listsDates(const std::string& name) { return name == "EXDATE" || name == "RDATE"; }

// The text libical reads: the document's content lines, each folded anew
// (libical takes time that grows with the square of a line's length to read
// a long unfolded one), without the lines named as Brimlet's marks and NUL
// bytes (which would end libical's reading), an item's RRULE lines marked
// (ICalRuleText), a line of many dates as one line per date (so that each
// of them counts), and after each BEGIN line the component's place.
std::string understoodText(const ICalDocument& document) {
    std::string text;
    for (std::size_t index = 0; index < document.lineCount(); ++index) {
        const std::string& name = document.name(index);
        if (isMark(name)) continue;
        if ((name == "BEGIN" || name == "END") && !document.isBoundary(index)) continue;
        std::string line = document.line(index);
        line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
        if (line.empty()) continue;
        if (name == "RRULE" && !isZoneRule(document, index)) line = ICalRuleText::markedLine(line);
        if (listsDates(name))
            for (const auto& one : ICalContentLines::linePerValue(line)) text += ICalContentLines::fold(one);
        else
            text += ICalContentLines::fold(line);
        if (auto begun = document.begins(index))
            text += ICalContentLines::fold(std::string(placeMark) + ":" + std::to_string(*begun));
    }
    return text;
}

// Each component of a tree with its parent, parents first; an XROOT that
// holds a stream's calendars is no component of the document, so they are
// found without a parent. One level at a time, never a call per level.
std::vector<std::pair<icalcomponent*, icalcomponent*>> componentsWithParents(icalcomponent* root) {
    std::vector<std::pair<icalcomponent*, icalcomponent*>> found;
    if (icalcomponent_isa(root) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* child = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); child;
             child = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT))
            found.emplace_back(child, nullptr);
    } else {
        found.emplace_back(root, nullptr);
    }
    for (std::size_t at = 0; at < found.size(); ++at) {
        icalcomponent* parent = found[at].first;
        for (icalcomponent* child = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT); child;
             child = icalcomponent_get_next_component(parent, ICAL_ANY_COMPONENT))
            found.emplace_back(child, parent);
    }
    return found;
}

}  // namespace

std::optional<ICalComponent> ICalComponent::parse(const std::string& text) { return parse(ICalDocument(text)); }

std::optional<ICalComponent> ICalComponent::parse(const ICalDocument& document,
                                                  std::optional<ICalReadGate::Refusal>* refused,
                                                  std::size_t* linesLeftOut) {
    ICalComponent parsed(ICalReadGate::parse(understoodText(document), refused, linesLeftOut));
    if (!parsed) return std::nullopt;
    return parsed;
}

ICalComponent ICalComponent::makeCalendar() {
    ICalComponent calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Brimlet//Brimlet Calendar Store//EN"));
    return calendar;
}

std::vector<icalcomponent*> ICalComponent::calendars(icalcomponent* root) {
    if (!root) return {};
    icalcomponent_kind kind = icalcomponent_isa(root);
    if (kind == ICAL_VCALENDAR_COMPONENT) return {root};
    std::vector<icalcomponent*> found;
    if (kind != ICAL_XROOT_COMPONENT) return found;
    for (icalcomponent* calendar = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); calendar;
         calendar = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        found.push_back(calendar);
    return found;
}

std::optional<std::size_t> ICalComponent::place(icalcomponent* component) {
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(property);
        if (!name || ICalContentLines::capitals(name) != placeMark) continue;
        icalvalue* value = icalproperty_get_value(property);
        const char* text = value ? icalvalue_get_x(value) : nullptr;
        if (!text) return std::nullopt;
        std::string_view digits = text;
        std::size_t index = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        return index;
    }
    return std::nullopt;
}

bool ICalComponent::follows(const ICalDocument& document) const {
    if (!component_) return false;
    auto found = componentsWithParents(component_.get());
    const auto& components = document.components();
    if (found.size() != components.size()) return false;
    std::vector<bool> seen(components.size(), false);
    for (const auto& [component, parent] : found) {
        auto at = place(component);
        if (!at || *at >= components.size() || seen[*at]) return false;
        seen[*at] = true;
        std::optional<std::size_t> parentPlace;
        if (parent) {
            parentPlace = place(parent);
            if (!parentPlace) return false;
        }
        if (components[*at].parent != parentPlace) return false;
    }
    return true;
}

std::string ICalComponent::text() const {
    if (!component_) return {};
    char* raw = icalcomponent_as_ical_string_r(component_.get());
    if (!raw) return {};
    std::string printed(raw);
    std::free(raw);
    std::string text;
    text.reserve(printed.size());
    for (const std::string& line : ICalContentLines::unfoldPrinted(printed))
        if (!line.empty() && !isMark(ICalContentLines::name(line))) text += ICalContentLines::fold(line);
    return text;
}

}  // namespace brimlet
