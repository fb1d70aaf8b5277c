#include <gtest/gtest.h>

#include <chrono>

#include "Platform/Foundation/PosixTimeZoneRule.h"

namespace brimlet::testing {
namespace {

using namespace std::chrono;

// The forms of a zone's rule that the system's files do not use today but
// TZif allows: days counted without 29 February ("J60" is 1 March in every
// year), days counted from zero with it ("59" is 29 February in a leap year),
// and summer time all year (it ends at the moment it begins again).
TEST(PosixTimeZoneRuleTest, EveryFormOfDayGivesItsOffsets) {
    struct Case {
        const char* rule;
        sys_seconds at;
        long offset;
    };
    auto utc = [](int y, unsigned m, unsigned d, int h) { return sys_seconds(sys_days(year(y) / m / d)) + hours(h); };
    const Case cases[] = {
        {"AAA0BBB,J60/0,J61/0", utc(2024, 2, 29, 12), 0},
        {"AAA0BBB,J60/0,J61/0", utc(2024, 3, 1, 12), 3600},
        {"AAA0BBB,J60/0,J61/0", utc(2024, 3, 1, 23), 0},  // 00:00 of 2 March in summer time
        {"AAA0BBB,59/0,60/0", utc(2024, 2, 29, 12), 3600},
        {"AAA0BBB,59/0,60/0", utc(2023, 2, 28, 12), 0},
        {"AAA0BBB,59/0,60/0", utc(2023, 3, 1, 12), 3600},
        {"EST5EDT,0/0,J365/25", utc(2021, 1, 1, 4), -14400},
        {"EST5EDT,0/0,J365/25", utc(2021, 1, 1, 5), -14400},
        {"EST5EDT,0/0,J365/25", utc(2021, 7, 1, 12), -14400},
        {"EST5EDT,0/0,J365/25", utc(2020, 12, 31, 23), -14400},
        // No days given: the second Sunday of March to the first of November.
        {"EST5EDT", utc(2025, 3, 9, 6), -18000},
        {"EST5EDT", utc(2025, 3, 9, 7), -14400},
        {"EST5EDT", utc(2025, 11, 2, 5), -14400},
        {"EST5EDT", utc(2025, 11, 2, 6), -18000},
        // A summer offset given, and a change at a time before the day
        // begins (the last Sunday's -1:00 is Saturday 23:00, 01:00 UTC).
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", utc(2025, 3, 30, 0), -7200},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", utc(2025, 3, 30, 1), -3600},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", utc(2025, 10, 26, 0), -3600},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", utc(2025, 10, 26, 1), -7200},
        {"<+0330>-3:30", utc(2025, 6, 1, 0), 12600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " at " + std::to_string(c.at.time_since_epoch().count()));
        auto rule = PosixTimeZoneRule::parse(c.rule);
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->offsetAt(c.at), c.offset);
    }
    for (const char* text : {"", "EST", "EST5EDT,M3.2.0", "EST5EDT,M13.2.0,M11.1.0", "EST5EDT,M3.2.0/168,M11.1.0",
                             "<+03", "EST5EDT,J0,J365", "EST5EDT,366,J365", "CET-1CEST,M3.5.0,M10.5.0/3x"}) {
        EXPECT_FALSE(PosixTimeZoneRule::parse(text)) << text;
    }
}

}  // namespace
}  // namespace brimlet::testing
