/*
 * Checks that DateText reads ISO 8601 style timestamps into UTC moments, and writes moments back
 * as text. The fixture sets TZ to Europe/Berlin, so text without an offset is read as Berlin clock
 * time and written moments carry Berlin's offset. Tests that switch zones do it through TZ and
 * tzset, and TearDown clears TZ afterwards. Both accepted forms and refused near misses are
 * checked, and the last test writes a moment and reads it back to the same second.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Tools/Common/DateText.h"

namespace brimlet {
namespace {

using std::chrono::sys_days;
using namespace std::chrono_literals;

class DateTextTest : public ::testing::Test {
protected:
    // tzset is needed after setenv so that later local-time conversions use the new TZ rather than
    // the zone read before.
    void SetUp() override {
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
    }
    // Clearing TZ also undoes the zones that single tests switch to, so later tests in the process
    // start from the default zone.
    void TearDown() override {
        ::unsetenv("TZ");
        ::tzset();
    }
    static std::chrono::sys_seconds utc(int y, unsigned m, unsigned d, int h, int min, int s = 0) {
        return sys_days(std::chrono::year(y) / m / d) + std::chrono::hours(h) + std::chrono::minutes(min) +
               std::chrono::seconds(s);
    }
};

TEST_F(DateTextTest, ReadsZonedAndLocalForms) {
    struct Case {
        const char* text;
        std::chrono::sys_seconds moment;
    };
    // An explicit offset is subtracted from the clock time: 10:00 at -0530 is 15:30 UTC. Without
    // an offset, Berlin's rule for that date applies, so January 10:00 is 09:00 UTC and July 10:00
    // is 08:00 UTC.
    const Case cases[] = {
        {"2024-01-15T10:00:00Z", utc(2024, 1, 15, 10, 0)},
        {"2024-01-15T10:00:00+02:00", utc(2024, 1, 15, 8, 0)},
        {"2024-01-15T10:00:00-0530", utc(2024, 1, 15, 15, 30)},
        {"2024-01-15T10:00:00", utc(2024, 1, 15, 9, 0)},      // CET
        {"2024-07-15T10:00:00", utc(2024, 7, 15, 8, 0)},      // CEST
        {"2024-01-15 10:00:00", utc(2024, 1, 15, 9, 0)},
        {"2024-01-15T10:00", utc(2024, 1, 15, 9, 0)},
        {"2024-01-15 10:00", utc(2024, 1, 15, 9, 0)},
        {"2024-02-29T23:59:59", utc(2024, 2, 29, 22, 59, 59)},
        {"9999-12-31T22:00:00Z", utc(9999, 12, 31, 22, 0)},
    };
    for (const auto& c : cases) {
        auto moment = DateText::parse(c.text);
        ASSERT_TRUE(moment) << c.text;
        EXPECT_EQ(*moment, c.moment) << c.text;
    }
}

TEST_F(DateTextTest, RefusesOtherForms) {
    // Each entry is a near miss: a date alone, another field order, fractional seconds, a trailing
    // space, an impossible month, day or hour, a 24-hour offset, year zero, a five-digit or signed
    // year, and a one-digit month.
    const char* cases[] = {"",
                           "2024-01-15",
                           "15-01-2024T10:00:00",
                           "15.01.2024 10:00",
                           "2024-01-15T10:00:00.000Z",
                           "2024-01-15T10:00:00 ",
                           "2024-13-01T10:00:00",
                           "2023-02-29T10:00:00",
                           "2024-01-15T24:00:00",
                           "2024-01-15T10:00:00+24:00",
                           "0000-01-01T00:00:00Z",
                           "0001-01-01T00:00:00+01:00",  // before the year 1 in UTC
                           "99999-01-01T00:00:00Z",
                           "+2024-01-15T10:00:00Z",
                           "2024-1-15T10:00:00"};
    for (const char* text : cases) EXPECT_FALSE(DateText::parse(text)) << text;
}

// January 10:00 UTC is 11:00 in Berlin (+01:00) and 06:30 in St. John's (-03:30), while under
// TZ=UTC the offset is written as Z.
TEST_F(DateTextTest, WritesMomentsInTheCurrentZoneWithOffset) {
    EXPECT_EQ(DateText::local(utc(2024, 1, 15, 10, 0)), "2024-01-15T11:00:00+01:00");
    EXPECT_EQ(DateText::local(utc(2024, 7, 15, 10, 0)), "2024-07-15T12:00:00+02:00");
    EXPECT_EQ(DateText::utc(utc(2024, 7, 15, 10, 0)), "2024-07-15T10:00:00Z");
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(DateText::local(utc(2024, 1, 15, 10, 0)), "2024-01-15T10:00:00Z");
    ::setenv("TZ", "America/St_Johns", 1);
    ::tzset();
    EXPECT_EQ(DateText::local(utc(2024, 1, 15, 10, 0)), "2024-01-15T06:30:00-03:30");
}

// Before standard time a zone keeps local mean time, whose offset has seconds;
// an ISO 8601 offset has none. What is written reads back as the moment it
// names, here and in a standard reader (an offset of whole minutes).
TEST_F(DateTextTest, AMomentBeforeStandardTimeReadsBackAsItself) {
    struct Case {
        const char* zone;
        std::chrono::sys_seconds moment;
        const char* text;
    };
    const Case cases[] = {
        {"Europe/Berlin", utc(5, 1, 1, 0, 0), "0005-01-01T00:53:00+00:53"},       // +00:53:28
        {"Europe/Berlin", utc(1890, 6, 1, 11, 59, 59), "1890-06-01T12:52:59+00:53"},
        {"Europe/Dublin", utc(1900, 1, 1, 0, 0), "1899-12-31T23:35:00-00:25"},    // -00:25:21
        {"Africa/Monrovia", utc(1970, 1, 1, 12, 0), "1970-01-01T11:15:00-00:45"},  // -00:44:30
    };
    for (const auto& c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        // The written offset is rounded to the nearest minute, and the clock time is UTC plus that
        // rounded offset. Berlin's 11:59:59 UTC thus becomes 12:52:59+00:53, and Monrovia's half
        // minute rounds to -00:45, so 12:00 becomes 11:15.
        const std::string text = DateText::local(c.moment);
        EXPECT_EQ(text, c.text) << c.zone;
        auto read = DateText::parse(text);
        ASSERT_TRUE(read) << c.zone << " " << text;
        // A nonzero difference means the clock time and the offset written disagree.
        EXPECT_EQ((*read - c.moment).count(), 0) << c.zone << " " << text << ": seconds past the moment";
    }
}

}  // namespace
}  // namespace brimlet
