#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Platform/Calendar/CalendarStore.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Tools/Calendar/EventKitTools.h"

namespace brimlet {

// The calendar and reminder tools over the vdir folders "calendars" and
// "reminders" under `root`, with access to both granted.
struct CalendarBenchTools {
    explicit CalendarBenchTools(const std::filesystem::path& root)
        : authorization((root / "permissions.json").string()),
          store(std::make_shared<CalendarStore>(CalendarStore::Folders{root / "calendars", root / "reminders"},
                                                authorization)),
          tools(store) {
        authorization.setStatus(AuthorizationService::calendars, AuthorizationStatus::fullAccess);
        authorization.setStatus(AuthorizationService::reminders, AuthorizationStatus::fullAccess);
    }

    // A new folder under /tmp with an empty calendar "Bench" (calendars/bench)
    // and an empty reminders root; the caller removes it.
    static std::filesystem::path makeRoot() {
        char pattern[] = "/tmp/brimlet-calendar-bench-XXXXXX";
        std::filesystem::path root = ::mkdtemp(pattern);
        std::filesystem::create_directories(root / "calendars" / "bench");
        std::filesystem::create_directories(root / "reminders");
        std::ofstream(root / "calendars" / "bench" / "displayname") << "Bench\n";
        return root;
    }

    // One file "large.ics" in calendars/bench of about `megabytes` MiB, as a
    // calendar program exports a whole calendar: 2,000 events a megabyte
    // (about 530 bytes each), one every 335 minutes from 2027 on, each with a
    // zone, a location and a few lines of notes. Answers the number of events;
    // the event "Meeting <n>" has the UID "large-<n>".
    static int writeLargeFile(const std::filesystem::path& root, int megabytes) {
        int events = 2000 * megabytes;
        std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//large export//EN\r\n";
        for (int index = 0; index < events; ++index) {
            using namespace std::chrono;
            auto moment = sys_days(year(2027) / 1 / 1) + hours(8) + minutes(index * 335);
            auto day = floor<days>(moment);
            year_month_day date(day);
            auto time = hh_mm_ss(moment - day);
            char start[32], end[32];
            std::snprintf(start, sizeof start, "%04d%02u%02uT%02d%02d00", int(date.year()), unsigned(date.month()),
                          unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()));
            std::snprintf(end, sizeof end, "%04d%02u%02uT%02d%02d00", int(date.year()), unsigned(date.month()),
                          unsigned(date.day()), int(time.hours().count()), 59);
            std::string n = std::to_string(index);
            text += "BEGIN:VEVENT\r\nUID:large-" + n + "\r\nDTSTAMP:20261201T090000Z\r\n"
                    "DTSTART;TZID=Europe/Berlin:" + start + "\r\nDTEND;TZID=Europe/Berlin:" + end +
                    "\r\nSUMMARY:Meeting " + n + "\r\nLOCATION:Room " + std::to_string(index % 40) +
                    "\\, second floor\\, north wing\r\nDESCRIPTION:Agenda for meeting " + n +
                    ":\\n1. Minutes of the last meeting\\n2. Reports from the teams\\n3. Plans for the\r\n"
                    "  next quarter\\n4. Any other business\\nPlease bring the figures of your team\r\n"
                    " \\, and the notes you took at the last review.\r\nCATEGORIES:Work,Meetings\r\n"
                    "CLASS:PUBLIC\r\nTRANSP:OPAQUE\r\nSEQUENCE:0\r\nEND:VEVENT\r\n";
        }
        std::ofstream(root / "calendars" / "bench" / "large.ics", std::ios::binary) << text + "END:VCALENDAR\r\n";
        return events;
    }

    AuthorizationStore authorization;
    std::shared_ptr<CalendarStore> store;
    EventKitTools tools;
};

}  // namespace brimlet
