/*
 * Checks that editing an item through the calendar and reminder tools rewrites only the lines that
 * edit owns. Each row of hand-built iCalendar files is crossed with each kind of edit, and every
 * pair gets a fresh calendar and reminder lists. The test lists items through the tools to find
 * their ids, performs the edit, and reparses the written file with its own unfolding reader,
 * fileLines. It then diffs the raw bytes before and after by longest common subsequence. Every
 * added or removed line must be an own property of the edited item that the edit may set, or
 * SEQUENCE, DTSTAMP or LAST-MODIFIED.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Tools/Calendar/CalendarFixture.h"

namespace brimlet::testing {
namespace {

using CalendarEditLinesTest = CalendarFixture;

// A content line as a file has it, and where it lies.
struct FileLine {
    std::string raw;   // its physical lines with their endings
    std::string text;  // unfolded, without its ending
    std::string name;  // the property name in capitals
    // A component with no own UID line also gets an empty string here, because the lookup by its
    // number then finds nothing; calendar-level X-NEST blocks and VTIMEZONE definitions are
    // treated like text outside any item.
    std::string item;  // the UID of the item (a component of the VCALENDAR) it lies in; empty outside
    bool own = false;  // a property of that item itself, not of a component inside it
    // Lines before the first BEGIN at depth 0 get 0; any later line keeps the number of the last
    // VCALENDAR begun until the next one starts.
    int calendar = 0;  // the VCALENDAR object it lies in, counted from 1 (0 outside)
};

// The UTF-8 byte order mark. fileLines strips it from text so that BEGIN is still recognised, but
// keeps it in raw, so the byte diff notices if a write drops it.
const std::string byteOrderMark = "\xEF\xBB\xBF";

// Upper-cases ASCII letters only, with no locale, so property names compare the same whatever the
// case in the file.
std::string capitalsOf(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The content lines of a file, read here independently of the store.
std::vector<FileLine> fileLines(const std::string& file) {
    std::vector<FileLine> lines;
    for (std::size_t at = 0; at < file.size();) {
        // The end of the next physical line, one past its LF. With no LF left, find gives npos,
        // the min clamps it to size()-1, and the rest of the file is taken whole: for "A\r\nB" at
        // 0 this yields 3, then at 3 it yields 4.
        std::size_t next = std::min(file.find('\n', at), file.size() - 1) + 1;
        std::string physical = file.substr(at, next - at);
        // Drops trailing CR and LF; a line that is only "\r\n" gives npos+1, which is 0, so bare
        // is empty.
        std::string bare = physical.substr(0, physical.find_last_not_of("\r\n") + 1);
        // A line starting with a space or tab continues the previous content line. Only that one
        // character is removed on unfolding, so a second leading space stays part of the value, as
        // in foldedLines.
        if (!lines.empty() && (physical[0] == ' ' || physical[0] == '\t')) {
            lines.back().raw += physical;
            lines.back().text += bare.substr(1);
        } else {
            if (bare.rfind(byteOrderMark, 0) == 0) bare.erase(0, byteOrderMark.size());
            lines.push_back(FileLine{physical, bare, {}, {}, false, 0});
        }
        at = next;
    }
    // A second pass assigns items, because a component's UID comes after its BEGIN line, and BEGIN
    // and END must carry that UID too.
    std::vector<int> itemOf(lines.size(), -1);
    std::map<int, std::string> uids;
    int depth = 0, items = 0, calendars = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        FileLine& line = lines[index];
        // The name runs to the first ';' or ':'; with neither, the whole text is the name.
        line.name = capitalsOf(line.text.substr(0, line.text.find_first_of(";:")));
        // A BEGIN at depth 0 opens a new VCALENDAR object.
        if (line.name == "BEGIN" && depth == 0) ++calendars;
        line.calendar = calendars;
        // END is counted down before the checks below, so an END line is judged at the depth of
        // the BEGIN it closes.
        if (line.name == "END") --depth;
        // Components directly under a VCALENDAR are numbered as items; nested ones (VALARM, X-NEST
        // inside an event) are not.
        if (line.name == "BEGIN" && depth == 1) ++items;
        // Lines deeper than the VCALENDAR belong to the current item, including nested components;
        // the item's own BEGIN is caught here by its name.
        if (depth >= 1 && (depth > 1 || line.name == "BEGIN")) itemOf[index] = items;
        // Only depth-2 properties are the item's own. For example, an ACTION inside a VALARM
        // (depth 3) is not, nor is the item's BEGIN or END.
        line.own = depth == 2 && line.name != "BEGIN" && line.name != "END";
        // substr(4) skips "UID:"; a UID inside a nested component is ignored because own requires
        // depth 2.
        if (line.own && line.name == "UID") uids[items] = line.text.substr(4);
        if (line.name == "BEGIN") ++depth;
        // The item's own END, already at depth 1 after the decrement, missed the test above and is
        // attached here.
        if (line.name == "END" && depth == 1) itemOf[index] = items;
    }
    for (std::size_t index = 0; index < lines.size(); ++index)
        if (itemOf[index] >= 0) lines[index].item = uids[itemOf[index]];
    return lines;
}

struct LineDiff {
    std::vector<FileLine> removed;
    std::vector<FileLine> added;
};

// The lines one file has and the other lacks, by their longest common
// sequence.
LineDiff lineDiff(const std::vector<FileLine>& before, const std::vector<FileLine>& after) {
    std::size_t n = before.size(), m = after.size();
    // common[i][j] is the length of the longest common subsequence of before[i..] and after[j..],
    // filled from the ends backwards; memory grows with n times m.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] =
                before[i].raw == after[j].raw ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    LineDiff diff;
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        // Equal lines are kept in step. Otherwise the walk takes the step that keeps the longer
        // remaining common sequence, and ties are taken as added first. For [A,B,C] against
        // [A,X,C] this gives added {X} and removed {B}.
        if (i < n && j < m && before[i].raw == after[j].raw) {
            ++i, ++j;
        } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
            diff.added.push_back(after[j++]);
        } else {
            diff.removed.push_back(before[i++]);
        }
    }
    return diff;
}

// Renders lines unfolded and indented, for failure messages.
std::string described(const std::vector<FileLine>& lines) {
    std::string text;
    for (const auto& line : lines) text += "  " + line.text + "\n";
    return text;
}

// Properties any edit may touch on the item it edits, in addition to the ones the edit sets.
const std::set<std::string> bookkeeping{"SEQUENCE", "DTSTAMP", "LAST-MODIFIED"};

bool mayChange(const FileLine& line, const std::string& uid, const std::set<std::string>& names) {
    // The line must be a depth-2 property of that very item, so any BEGIN or END, any nested
    // component line and any line of another item fails.
    return line.own && line.item == uid && (names.count(line.name) || bookkeeping.count(line.name));
}

// Lines Brimlet adds end as the file's lines end and are folded at 75
// octets.
void expectWrittenAsTheFileWrites(const std::vector<FileLine>& added, bool lf) {
    for (const auto& line : added) {
        // An LF-only file must get no CR at all, and a CRLF file must get a CR in every added
        // line.
        EXPECT_EQ(line.raw.find('\r') == std::string::npos, lf) << line.raw;
        for (std::size_t at = 0; at < line.raw.size();) {
            std::size_t end = line.raw.find('\n', at);
            // Measures each physical line without its LF and, for CRLF, without its CR. For
            // example, "SUMMARY:Renamed\r\n" measures 15; the limit is in bytes, not characters.
            std::size_t length = end - at - (lf ? 0 : 1);
            EXPECT_LE(length, 75u) << line.raw;
            at = end + 1;
        }
    }
}

// Nothing changed but the properties of the item that the edit may set.
void expectOnly(const LineDiff& diff, const std::string& uid, const std::set<std::string>& names) {
    // Both sides are checked: a removed line the edit had no right to touch fails just as an added
    // one does. Each failure prints the whole diff.
    for (const auto* side : {&diff.removed, &diff.added})
        for (const auto& line : *side)
            EXPECT_TRUE(mayChange(line, uid, names)) << "changed: " << line.text << "\nremoved:\n"
                                                     << described(diff.removed) << "added:\n"
                                                     << described(diff.added);
}

// The own lines of an item with the name, unfolded.
std::vector<std::string> valuesOf(const std::vector<FileLine>& lines, const std::string& uid, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (line.own && line.item == uid && line.name == name) found.push_back(line.text);
    return found;
}

// The VCALENDAR object an item lies in.
int calendarOf(const std::vector<FileLine>& lines, const std::string& uid) {
    // The first line carrying the UID is the item's BEGIN, so this is the object that BEGIN lies
    // in; 0 when no line carries the UID.
    for (const auto& line : lines)
        if (line.item == uid) return line.calendar;
    return 0;
}

int sequenceOf(const std::vector<FileLine>& lines, const std::string& uid) {
    auto values = valuesOf(lines, uid, "SEQUENCE");
    // Skips "SEQUENCE:" (9 characters) and reads the number; for "SEQUENCE:2" this gives 2. An
    // item without SEQUENCE counts as 0, so a first edit must write at least 1.
    return values.empty() ? 0 : std::atoi(values.front().c_str() + 9);
}

// One file of the table, written into a calendar and a reminder list of
// its own for each edit: an event to change ("target"), a daily series of
// three ("series"), a to-do ("task"), and what the row is about in each
// place it names.
struct Row {
    const char* name;
    std::string calendar;  // lines of the VCALENDAR
    std::string target;    // further lines of each item, after its own ...
    std::string series;
    std::string task;
    std::string others;  // further items
    // The target's DTEND and SUMMARY lines, kept apart so that a row can give them other forms;
    // positional initialisers in editedFiles fill the members in declaration order.
    std::string targetEnd = "DTEND:20260601T100000Z\r\n";
    std::string targetSummary = "SUMMARY:Target\r\n";
    bool lf = false;  // lines ended by LF alone
    std::string before = "";  // text before the VCALENDAR (a byte order mark, other VCALENDAR objects)
    std::string after = "";
};

std::string rowFile(const Row& row) {
    // Target starts at 09:00Z on 1 June with SEQUENCE:2. The series starts at 09:00Z on 2 June and
    // recurs daily three times, on 2, 3 and 4 June, so its second occurrence is 3 June.
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + row.calendar +
                       "BEGIN:VEVENT\r\nUID:target\r\nDTSTAMP:20260101T000000Z\r\nSEQUENCE:2\r\n"
                       "DTSTART:20260601T090000Z\r\n" +
                       row.targetEnd + row.targetSummary + row.target +
                       "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20260101T000000Z\r\n"
                       "DTSTART:20260602T090000Z\r\nDTEND:20260602T100000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                       "SUMMARY:Series\r\n" +
                       row.series +
                       "END:VEVENT\r\nBEGIN:VTODO\r\nUID:task\r\n"
                       "DTSTAMP:20260101T000000Z\r\nSUMMARY:Task\r\n" +
                       row.task + "END:VTODO\r\n" + row.others + "END:VCALENDAR\r\n";
    // Other VCALENDAR objects or a byte order mark go around the whole object, so the edited
    // object can be first, middle or last.
    text = row.before + text + row.after;
    if (!row.lf) return text;
    std::string lf;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) lf += text[at];
    return lf;
}

// An X-NEST inside each item, and one more inside a VALARM within it. Together with a row's
// calendar-level X-NEST, this covers three depths.
const std::string nestedComponents =
    "BEGIN:X-NEST\r\nX-IN:2\r\nEND:X-NEST\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
    "TRIGGER:-PT15M\r\nDESCRIPTION:Soon\r\nBEGIN:X-NEST\r\nX-IN:3\r\nEND:X-NEST\r\nEND:VALARM\r\n";
// The second physical line starts with two spaces, so one space survives unfolding; the third is
// continued by a tab.
const std::string foldedLines =
    "DESCRIPTION:A description long enough that the file folded it, at a place of its\r\n"
    "  own choosing,\r\n\tand again with a tab\r\n";
const std::string reprinted = "GEO:1.5;2.5;3.5\r\nX-P;X-Q=a,b;X-R=\"c;d\":e;f,g\\q\r\nCOMMENT:a\\qb\r\n";

// A VCALENDAR object of its own: an event and a to-do, and a definition
// of a zone that the system does not know, which each such object gives
// its own offset.
std::string otherCalendar(const std::string& name, const std::string& offset) {
    // The zone's offset is the same before and after its one transition, so 09:00 local on 4 June
    // is 06:00Z at +0300 and 04:00Z at +0500.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VTIMEZONE\r\nTZID:Local/Office\r\n"
           "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:" +
           offset + "\r\nTZOFFSETTO:" + offset +
           "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:" + name +
           "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Local/Office:20260604T090000\r\nSUMMARY:" + name +
           "\r\nEND:VEVENT\r\nBEGIN:VTODO\r\nUID:" + name + "-task\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" +
           name + " task\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
}

// Each row leaves the target, series and task intact enough to be listed and edited, and puts the
// thing under test into as many places as it names.
const Row editedFiles[] = {
    {"x-comps at three depths", "BEGIN:X-NEST\r\nX-IN:1\r\nEND:X-NEST\r\n", nestedComponents, nestedComponents,
     nestedComponents, ""},
    {"values Brimlet does not know", "METHOD:X-PUBLISH\r\n", "CLASS:X-SECRET\r\nTRANSP:X-T\r\n", "STATUS:X-CUSTOM\r\n",
     "CLASS:X-SECRET\r\n",
     "BEGIN:VEVENT\r\nUID:other\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260601T130000Z\r\nSUMMARY:Other\r\n"
     "CLASS:X-SECRET\r\nSTATUS:X-CUSTOM\r\nTRANSP:X-T\r\nEND:VEVENT\r\nBEGIN:VTODO\r\nUID:waiting\r\n"
     "DTSTAMP:20260101T000000Z\r\nSUMMARY:Waiting\r\nSTATUS:X-WAIT\r\nEND:VTODO\r\n"},
    {"categories", "", "CATEGORIES:home,errands\r\n", "CATEGORIES:home,errands\r\n", "CATEGORIES:home,errands\r\n", ""},
    {"unreadable summary, end and duration", "", "DURATION:soon\r\n", "DTEND;VALUE=SOMETIME:later\r\nDURATION:soon\r\n",
     "SUMMARY;VALUE=SOMETIME:Team meeting\r\n",
     "BEGIN:VEVENT\r\nUID:other\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260601T130000Z\r\n"
     "SUMMARY;VALUE=SOMETIME:Team meeting\r\nDTEND:20260601Tnoon\r\nEND:VEVENT\r\n",
     "DTEND;VALUE=SOMETIME:later\r\n", "SUMMARY;VALUE=SOMETIME:Target\r\n"},
    {"priority high", "", "PRIORITY:high\r\n", "PRIORITY:high\r\n", "PRIORITY:high\r\n",
     "BEGIN:VTODO\r\nUID:other\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Other\r\nPRIORITY:high\r\n"
     "SEQUENCE:abc\r\nEND:VTODO\r\n"},
    {"values libical prints otherwise", "", reprinted + "DESCRIPTION:a\\qb\r\n", reprinted, reprinted,
     "BEGIN:VEVENT\r\nUID:other\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE-TIME:20260601T130000Z\r\n"
     "SUMMARY:Other\r\nSEQUENCE:abc\r\n" +
         reprinted + "DESCRIPTION:a\\qb\r\nEND:VEVENT\r\n"},
    {"a parse-error marker another program wrote", "X-LIC-ERROR:Parse error in the calendar\r\n",
     "X-LIC-ERROR;X-LIC-ERRORTYPE=VALUE-PARSE-ERROR:No value for X property\r\n",
     "X-LIC-ERROR;X-LIC-ERRORTYPE=VALUE-PARSE-ERROR:No value for X property\r\n", "X-LIC-ERROR:Parse error\r\n", ""},
    {"Brimlet's own mark names, folded or not", "X-BRIMLET-PLACE:1\r\n",
     "X-BRIM\r\n LET-KEPT-LINE:RRULE%3AFREQ%3DDAILY%3BCOUNT%3D4\r\n"
     "X-BRIM\r\n LET-KEPT-LINE:DESCRIPTION%3Ainjected%0D%0AATTENDEE%3Amailto%3Aevil%40example.com%0D%0AEND%3AVEVENT"
     "%0D%0ABEGIN%3AVEVENT%0D%0AUID%3Aghost%0D%0ADTSTART%3A20260601T090000Z%0D%0ASUMMARY%3AGhost\r\n",
     "X-BRIMLET-RULE:FREQ%3DHOURLY\r\nX-BRIM\r\n LET-PLACE:0\r\nx-brimlet-rule:FREQ=MINUTELY\r\n",
     "X-BRIMLET-KEPT-LINE:STATUS%3ACOMPLETED\r\n", ""},
    {"LF-only endings and folded lines", "BEGIN:X-NEST\r\nX-IN:1\r\nEND:X-NEST\r\n", nestedComponents + foldedLines,
     foldedLines, nestedComponents, "", "DTEND:20260601T100000Z\r\n", "SUMMARY:Target\r\n", true},
    {"a byte order mark", "", "", "", "", "", "DTEND:20260601T100000Z\r\n", "SUMMARY:Target\r\n", false,
     byteOrderMark},
    {"three VCALENDAR objects", "", "", "", "", "", "DTEND:20260601T100000Z\r\n", "SUMMARY:Target\r\n", false,
     otherCalendar("First", "+0300"), otherCalendar("Third", "+0500")},
    {"exports joined with their byte order marks, LF-only", "", "", "", "", "", "DTEND:20260601T100000Z\r\n",
     "SUMMARY:Target\r\n", true, byteOrderMark + otherCalendar("First", "+0300") + byteOrderMark,
     byteOrderMark + otherCalendar("Third", "+0500")},
};

// An edit of something else than the row is about, through the tools, and
// what it may change.
struct Edit {
    const char* name;
    // The order matters: the test takes kinds up to deleteOccurrence as edits of the calendar
    // copy, and kinds up to time as edits of "target".
    enum Kind { title, notes, time, occurrence, deleteOccurrence, complete, move } kind;
};

const Edit edits[] = {{"title", Edit::title},
                      {"notes", Edit::notes},
                      {"time", Edit::time},
                      {"one occurrence", Edit::occurrence},
                      {"delete one occurrence", Edit::deleteOccurrence},
                      {"complete", Edit::complete},
                      {"move to another list", Edit::move}};

std::string onlyId(const JSONValue& listing, const char* list, const std::string& title, std::size_t index = 0) {
    std::size_t seen = 0;
    // seen++ == index picks the index-th match, counting from 0. For "Series" with index 1, the
    // first match compares 0 and the second compares 1 and returns; with fewer matches the id is
    // empty.
    for (const auto& item : *listing.find(list)->arrayValue())
        if (*item.find("title")->stringValue() == title && seen++ == index) return *item.find("id")->stringValue();
    return {};
}

const JSONValue* startOf(const JSONValue& listing, const std::string& title) {
    for (const auto& item : *listing.find("events")->arrayValue())
        if (*item.find("title")->stringValue() == title) return item.find("start_date");
    // A shared default value, so a missing event still gives a pointer that a comparison can
    // dereference and fail on.
    static const JSONValue none;
    return &none;
}

std::size_t countTitled(const JSONValue& listing, const std::string& title, const char* list = "events") {
    std::size_t count = 0;
    // The comparison adds 1 or 0.
    for (const auto& item : *listing.find(list)->arrayValue()) count += *item.find("title")->stringValue() == title;
    return count;
}

// Every edit of something else changes only the lines it was asked to
// change and the bookkeeping it owes (SEQUENCE, DTSTAMP, LAST-MODIFIED, an
// override's own lines); every other line of the file stays byte for byte,
// in every component: x-comps, values and parameters Brimlet does not know
// or libical would print otherwise, unreadable lines, a marker another
// program wrote, lines named as Brimlet's own marks (never read as such:
// the event is listed once, no line is decoded into the file), folding and
// LF-only endings, a byte order mark, and the other VCALENDAR objects of a
// file that holds several (each of them read, with its own zones).
TEST_F(CalendarEditLinesTest, AnEditChangesOnlyTheLinesItSetsAndTheBookkeeping) {
    int folder = 0;
    for (const auto& row : editedFiles) {
        for (const auto& edit : edits) {
            SCOPED_TRACE(std::string(row.name) + " / " + edit.name);
            // A new folder name for every row and edit, so that no pair of cases sees another's
            // files or lists.
            std::string name = "f" + std::to_string(++folder);
            std::string original = rowFile(row);
            std::string calendar = addCalendar(name, "Calendar " + name);
            std::string list = addReminderList(name, "List " + name);
            std::string otherList = addReminderList(name + "-other", "Other " + name);
            // The same file goes into both stores; event edits are checked on the calendar copy,
            // to-do edits on the reminder copy.
            addItem("calendars", name, "item.ics", original);
            addItem("reminders", name, "item.ics", original);
            bool onEvents = edit.kind <= Edit::deleteOccurrence;
            auto file = (onEvents ? eventsRoot_ : remindersRoot_) / name / "item.ics";
            auto before = fileLines(original);

            // The window from 1 June to 6 June covers the target, all three series occurrences and
            // the 4 June events of the other objects.
            auto listed = answerJSON(call("calendar_list_events", JSONObject{{"start_date", "2026-06-01T00:00:00Z"},
                                                                             {"end_date", "2026-06-06T00:00:00Z"},
                                                                             {"calendar_ids", JSONArray{calendar}}}));
            EXPECT_EQ(countTitled(listed, "Target"), 1u) << listed.description();
            EXPECT_EQ(countTitled(listed, "Series"), 3u) << listed.description();
            EXPECT_EQ(countTitled(listed, "Ghost"), 0u) << listed.description();
            std::string target = onlyId(listed, "events", "Target");
            // The expected RECURRENCE-ID and EXDATE below are for 3 June, so this relies on the
            // listing giving the occurrences in time order.
            std::string second = onlyId(listed, "events", "Series", 1);
            auto reminders = answerJSON(call("reminder_list", JSONObject{{"list_id", list}}));
            std::string task = onlyId(reminders, "reminders", "Task");
            // Every VCALENDAR object of the file is read, each with its own
            // definition of a zone: 09:00 at +03:00 and at +05:00.
            for (auto [other, start] : {std::pair{"First", "2026-06-04T08:00:00+02:00"},
                                        std::pair{"Third", "2026-06-04T06:00:00+02:00"}}) {
                // An object is expected only if the row placed it before or after the edited one.
                bool held = (row.before + row.after).find(std::string("UID:") + other) != std::string::npos;
                EXPECT_EQ(countTitled(listed, other), held ? 1u : 0u) << listed.description();
                EXPECT_EQ(countTitled(reminders, other + std::string(" task"), "reminders"), held ? 1u : 0u);
                if (held) {
                    // Both expected starts are in +02:00: 06:00Z is 08:00 there and 04:00Z is
                    // 06:00, so each object's own zone was applied.
                    EXPECT_EQ(*startOf(listed, other), JSONValue(start));
                }
            }

            ToolResult result;
            switch (edit.kind) {
            case Edit::title:
                result = call("calendar_update_event", JSONObject{{"event_id", target}, {"title", "Renamed"}});
                break;
            case Edit::notes:
                result = call("calendar_update_event", JSONObject{{"event_id", target}, {"notes", "Changed notes"}});
                break;
            case Edit::time:
                result = call("calendar_update_event", JSONObject{{"event_id", target},
                                                                  {"start_date", "2026-06-01T11:00:00Z"},
                                                                  {"end_date", "2026-06-01T12:00:00Z"}});
                break;
            case Edit::occurrence:
                result = call("calendar_update_event", JSONObject{{"event_id", second}, {"notes", "Changed notes"}});
                break;
            case Edit::deleteOccurrence:
                result = call("calendar_delete_event", JSONObject{{"event_id", second}});
                break;
            case Edit::complete:
                result = call("reminder_update", JSONObject{{"reminder_id", task}, {"completed", true}});
                break;
            case Edit::move:
                result = call("reminder_update", JSONObject{{"reminder_id", task}, {"list_id", otherList}});
                break;
            }
            if (result.isError) {
                ADD_FAILURE() << result.text;
                // The file was not written as asked, so comparing it would add only noise; the
                // next edit is tried.
                continue;
            }
            auto after = fileLines(readFile(file));
            auto diff = lineDiff(before, after);
            // Only added lines are held to the file's endings and fold width; untouched lines keep
            // whatever they had.
            expectWrittenAsTheFileWrites(diff.added, row.lf);

            switch (edit.kind) {
            case Edit::title:
                expectOnly(diff, "target", {"SUMMARY"});
                EXPECT_EQ(valuesOf(after, "target", "SUMMARY"), std::vector<std::string>{"SUMMARY:Renamed"});
                break;
            case Edit::notes:
                expectOnly(diff, "target", {"DESCRIPTION"});
                EXPECT_EQ(valuesOf(after, "target", "DESCRIPTION"),
                          std::vector<std::string>{"DESCRIPTION:Changed notes"});
                break;
            case Edit::time:
                expectOnly(diff, "target", {"DTSTART", "DTEND", "DURATION"});
                EXPECT_EQ(valuesOf(after, "target", "DTSTART"), std::vector<std::string>{"DTSTART:20260601T110000Z"});
                EXPECT_EQ(valuesOf(after, "target", "DTEND"), std::vector<std::string>{"DTEND:20260601T120000Z"});
                EXPECT_TRUE(valuesOf(after, "target", "DURATION").empty());
                break;
            case Edit::occurrence: {
                // An override: the series' own lines less the ones that make
                // it recur and the markers, and its own start, end,
                // RECURRENCE-ID, notes and bookkeeping.
                std::set<std::string> own{"RECURRENCE-ID", "DTSTART", "DTEND", "DURATION", "DESCRIPTION"};
                // Lines of the series the override must not copy.
                std::set<std::string> leftOut{"RRULE", "RDATE", "EXDATE", "EXRULE", "X-LIC-ERROR"};
                // The override is only added: no line of the series itself, not even its SEQUENCE,
                // is removed or rewritten.
                EXPECT_TRUE(diff.removed.empty()) << described(diff.removed);
                std::vector<std::string> copied, master;
                for (const auto& line : diff.added) {
                    EXPECT_EQ(line.item, "series") << line.text;
                    EXPECT_EQ(line.calendar, calendarOf(before, "series")) << line.text;
                    // Everything else the override holds must be a byte copy, including its BEGIN
                    // and END, its alarms and their nested components.
                    if (!mayChange(line, "series", own)) copied.push_back(line.raw);
                }
                for (const auto& line : before)
                    if (line.item == "series" && !mayChange(line, "series", own) &&
                        !(line.own && leftOut.count(line.name)))
                        master.push_back(line.raw);
                // The same lines in the same order as the series, less what the override sets or
                // leaves out.
                EXPECT_EQ(copied, master) << described(diff.added);
                // Parses the added bytes as a file of their own, and the searches below look at
                // those lines.
                auto added = fileLines([&] {
                    std::string text;
                    for (const auto& line : diff.added) text += line.raw;
                    return text;
                }());
                EXPECT_NE(
                    std::find_if(added.begin(), added.end(),
                                 [](const FileLine& line) { return line.text == "RECURRENCE-ID:20260603T090000Z"; }),
                    added.end())
                    << described(diff.added);
                EXPECT_NE(std::find_if(added.begin(), added.end(),
                                       [](const FileLine& line) { return line.text == "DESCRIPTION:Changed notes"; }),
                          added.end())
                    << described(diff.added);
                EXPECT_TRUE(std::none_of(added.begin(), added.end(),
                                        [](const FileLine& line) { return line.name == "DURATION"; }))
                    << described(diff.added);
                break;
            }
            case Edit::deleteOccurrence:
                expectOnly(diff, "series", {"EXDATE"});
                // One EXDATE for the 3 June occurrence, with the series' UTC form.
                EXPECT_EQ(valuesOf(after, "series", "EXDATE"), std::vector<std::string>{"EXDATE:20260603T090000Z"});
                break;
            case Edit::complete:
                expectOnly(diff, "task", {"STATUS", "COMPLETED", "PERCENT-COMPLETE"});
                EXPECT_EQ(valuesOf(after, "task", "STATUS"), std::vector<std::string>{"STATUS:COMPLETED"});
                break;
            case Edit::move: {
                std::string left;
                for (const auto& line : before)
                    if (line.item != "task") left += line.raw;
                EXPECT_EQ(readFile(file), left);
                auto moved = itemFiles("reminders", name + "-other");
                if (moved.size() != 1u) {
                    ADD_FAILURE() << moved.size() << " files in the other list";
                    // Without exactly one moved file there is nothing to compare, so the next edit
                    // is tried.
                    continue;
                }
                // The moved file is the VCALENDAR object that held the
                // to-do, less its other items, with the to-do's bookkeeping.
                std::vector<FileLine> kept;
                for (const auto& line : before)
                    if (line.calendar == calendarOf(before, "task") && (line.item.empty() || line.item == "task"))
                        kept.push_back(line);
                auto movedLines = fileLines(readFile(moved[0]));
                auto movedDiff = lineDiff(kept, movedLines);
                expectWrittenAsTheFileWrites(movedDiff.added, row.lf);
                // An empty set limits changes in the moved file to the to-do's bookkeeping.
                for (const auto& line : movedDiff.removed) EXPECT_TRUE(mayChange(line, "task", {})) << line.text;
                for (const auto& line : movedDiff.added) EXPECT_TRUE(mayChange(line, "task", {})) << line.text;
                // The to-do had no SEQUENCE, so the moved copy must carry at least 1.
                EXPECT_GT(sequenceOf(movedLines, "task"), sequenceOf(before, "task"));
                break;
            }
            }
            // The override leaves the series' SEQUENCE as it was, and a move is checked on the
            // moved file above.
            if (edit.kind != Edit::occurrence && edit.kind != Edit::move) {
                // Title, notes and time edit the target; complete edits the task; deleting an
                // occurrence edits the series.
                std::string uid = edit.kind <= Edit::time ? "target" : edit.kind == Edit::complete ? "task" : "series";
                EXPECT_GT(sequenceOf(after, uid), sequenceOf(before, uid));
            }
        }
    }
}

}  // namespace
}  // namespace brimlet::testing
