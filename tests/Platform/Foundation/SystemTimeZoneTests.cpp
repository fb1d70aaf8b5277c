#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Foundation/SystemTimeZone.h"

namespace brimlet::testing {
namespace {

std::string zoneFile(const std::string& name) {
    std::ifstream file("/usr/share/zoneinfo/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A zone of two types, +01:00 and +02:00, whose one change (at 1970) is to
// the type of index `changeTo`, and whose rule is +02:00 all year.
std::string tzif(char changeTo) {
    auto counts = [](std::uint32_t changes, std::uint32_t types, std::uint32_t characters) {
        std::string header = std::string("TZif2") + std::string(15, '\0') + std::string(12, '\0');
        for (std::uint32_t count : {changes, types, characters})
            for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(count >> shift & 0xFF);
        return header;
    };
    std::string types = std::string("\0\0\x0e\x10\0\0", 6) + std::string("\0\0\x1c\x20\0\0", 6) + "AB" + '\0';
    std::string first = counts(1, 2, 3) + std::string(4, '\0') + changeTo + types;
    std::string second = counts(1, 2, 3) + std::string(8, '\0') + changeTo + types;
    return first + second + "\nAAA-2\n";
}

// A zone file is read whole or not at all: one cut short anywhere (its
// tables, its rule) or whose change names a type it lacks is refused, and
// names that are not a zone's, or would reach outside the database, find
// nothing.
TEST(SystemTimeZoneTest, OnlyWholeZoneFilesUnderTheirOwnNamesAreRead) {
    std::string berlin = zoneFile("Europe/Berlin");
    ASSERT_GT(berlin.size(), 100u);
    EXPECT_TRUE(SystemTimeZone::fromTZif(berlin));
    for (std::size_t length = 0; length < berlin.size(); ++length)
        EXPECT_FALSE(SystemTimeZone::fromTZif(std::string_view(berlin).substr(0, length))) << length;

    auto made = SystemTimeZone::fromTZif(tzif(1));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->offsetAt(std::chrono::sys_seconds(std::chrono::seconds(-1))), 3600);
    EXPECT_EQ(made->offsetAt(std::chrono::sys_seconds(std::chrono::seconds(1))), 7200);
    EXPECT_FALSE(SystemTimeZone::fromTZif(tzif(2)));

    EXPECT_TRUE(SystemTimeZone::named("Europe/Berlin"));
    for (const char* name : {"Europe/Nowhere", "../zoneinfo/Europe/Berlin", "/usr/share/zoneinfo/Europe/Berlin",
                             "Europe//Berlin", "Europe/", "zone.tab", "right/Europe/Berlin", "Europe"})
        EXPECT_FALSE(SystemTimeZone::named(name)) << name;
}

}  // namespace
}  // namespace brimlet::testing
