#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Calendar/ICalReadGate.h"

namespace brimlet::testing {
namespace {

using namespace std::string_literals;

// How deep the tree libical builds from a text nests (an XROOT that holds
// several calendars is no level of its own).
std::size_t libicalDepth(const std::string& text) {
    icalcomponent* root = icalparser_parse_string(text.c_str());
    if (!root) return 0;
    std::size_t top = icalcomponent_isa(root) == ICAL_XROOT_COMPONENT ? 0 : 1;
    std::vector<std::pair<icalcomponent*, std::size_t>> open{{root, top}};
    std::size_t deepest = 0;
    while (!open.empty()) {
        auto [component, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
             child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
            open.emplace_back(child, depth + 1);
    }
    icalcomponent_free(root);
    return deepest;
}

std::string levels(std::size_t count, const std::string& begin, const std::string& end) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (std::size_t at = 0; at < count; ++at) text += begin;
    for (std::size_t at = 0; at < count; ++at) text += end;
    return text + "END:VCALENDAR\r\n";
}

// The gate measures nesting on exactly the text libical is given: for each
// way of writing BEGIN and END lines, its count is the depth of the tree
// libical builds from that text (shallow enough to build), so no spelling
// of a line counts as no level while libical nests on it.
TEST(ICalReadGateTest, NestingIsTheDepthLibicalBuildsFromTheSameText) {
    const std::pair<const char*, std::string> cases[] = {
        {"plain", levels(5, "BEGIN:X-N\r\n", "END:X-N\r\n")},
        {"lower case, white space before the colon", levels(5, "begin \t:X-N\r\n", "end :X-N\r\n")},
        {"a BEGIN folded inside its name", levels(5, "BEG\r\n IN:X-N\r\n", "E\r\n\tND:X-N\r\n")},
        {"LF endings", levels(5, "BEGIN:X-N\n", "END:X-N\n")},
        {"parameters before the value", levels(5, "BEGIN;X-P=1:X-N\r\n", "END;X-P=\"a:b\":X-N\r\n")},
        {"a NUL byte ends what libical reads", levels(3, "BEGIN:X-N\r\n", "END:X-N\r\n") + "\0"s +
                                                   levels(9, "BEGIN:X-N\r\n", "")},
        {"lines without a colon are no BEGIN", levels(5, "BEGIN X-N\r\n", "END X-N\r\n")},
        {"ENDs past the top close nothing", "END:X\r\nEND:X\r\n" + levels(4, "BEGIN:X-N\r\n", "END:X-N\r\n")},
        {"two calendars", levels(2, "BEGIN:X-N\r\n", "END:X-N\r\n") + levels(6, "BEGIN:X-N\r\n", "END:X-N\r\n")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ICalReadGate::nesting(text), libicalDepth(text));
    }
}

// Past the bound a text is refused and never given to libical (300,000
// levels would take it down); at the bound it is read. Levels never closed
// count as well.
TEST(ICalReadGateTest, ATextNestedPastTheBoundIsRefusedAndNeverParsed) {
    std::optional<ICalReadGate::Refusal> refused;
    for (std::size_t inner : {ICalReadGate::maximumNesting - 1, ICalReadGate::maximumNesting, std::size_t{300000}}) {
        SCOPED_TRACE(inner);
        bool past = inner + 1 > ICalReadGate::maximumNesting;
        for (bool closed : {true, false}) {
            icalcomponent* parsed =
                ICalReadGate::parse(levels(inner, "BEGIN:X-N\r\n", closed ? "END:X-N\r\n" : ""), &refused);
            EXPECT_EQ(refused == ICalReadGate::Refusal::overNested, past);
            if (closed) {
                EXPECT_EQ(parsed == nullptr, past);
            }
            if (parsed) icalcomponent_free(parsed);
        }
    }
}

std::string withParameters(const std::string& name, std::size_t count, const std::string& value) {
    std::string line = name;
    for (std::size_t at = 0; at < count; ++at) line += ";X-P" + std::to_string(at) + "=\"a;b:c\"";
    return line + ":" + value;
}

// A line of more parameters than libical is given (its reading costs the
// square of their number) is left out of what libical reads, counted; one
// at the bound is read; a BEGIN or END line past it keeps its value, so its
// component is read as before. Folds and quoted ";" and ":" are read as
// libical reads them.
TEST(ICalReadGateTest, ALineOfTooManyParametersIsLeftOutAndItsComponentKept) {
    const std::size_t bound = 100;
    auto event = [&](std::size_t summaryParameters, std::size_t beginParameters) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + withParameters("BEGIN", beginParameters, "VEVENT") +
               "\r\nUID:u\r\n" + withParameters("SUMMARY", summaryParameters, "Title") +
               "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    const struct {
        const char* name;
        std::string text;
        std::size_t leftOut;
        bool summaryRead;
    } cases[] = {
        {"at the bound", event(bound, 0), 0, true},
        {"one past it", event(bound + 1, 0), 1, false},
        {"a BEGIN line past it", event(0, bound + 1), 1, true},
        {"both", event(bound + 1, bound + 1), 2, false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        std::optional<ICalReadGate::Refusal> refused;
        std::size_t leftOut = 99;
        icalcomponent* parsed = ICalReadGate::parse(one.text, &refused, &leftOut);
        ASSERT_NE(parsed, nullptr);
        EXPECT_FALSE(refused);
        EXPECT_EQ(leftOut, one.leftOut);
        icalcomponent* item = icalcomponent_get_first_component(parsed, ICAL_VEVENT_COMPONENT);
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(icalcomponent_get_uid(item), "u");
        EXPECT_EQ(icalcomponent_get_first_property(item, ICAL_SUMMARY_PROPERTY) != nullptr, one.summaryRead);
        icalcomponent_free(parsed);
    }
    EXPECT_EQ(ICalReadGate::parseProperty(withParameters("SUMMARY", bound + 1, "x")), nullptr);
}

}  // namespace
}  // namespace brimlet::testing
