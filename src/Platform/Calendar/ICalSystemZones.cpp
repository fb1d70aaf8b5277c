#include "Platform/Calendar/ICalSystemZones.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace brimlet {
namespace {

struct KnownZone {
    SystemTimeZone data;
    icaltimezone* zone = nullptr;
};

// Names read so far, each with its zone or none (a name the system does not
// hold, remembered up to a bound), and the data of each zone made. Entries
// are added, never changed or removed, so a zone's address and data stay
// valid for the life of the process. The memo is made once and never
// destroyed: time values that carry its zones may be read while the
// process ends.
struct ZoneMemo {
    static constexpr std::size_t mostNamesNotHeld = 4096;

    std::mutex mutex;
    std::map<std::string, std::unique_ptr<KnownZone>, std::less<>> byName;
    std::unordered_map<const icaltimezone*, const SystemTimeZone*> byZone;
    std::size_t namesNotHeld = 0;
};

ZoneMemo& zoneMemo() {
    static ZoneMemo* const shared = new ZoneMemo;
    return *shared;
}

// A libical zone that names the zone and holds no changes of its own.
icaltimezone* namingZone(const std::string& name) {
    icalcomponent* definition = icalcomponent_new_vtimezone();
    icalcomponent_add_property(definition, icalproperty_new_tzid(name.c_str()));
    icaltimezone* zone = icaltimezone_new();
    if (!zone || !icaltimezone_set_component(zone, definition)) {
        if (zone) icaltimezone_free(zone, 1);
        icalcomponent_free(definition);
        return nullptr;
    }
    return zone;
}

}  // namespace

const icaltimezone* ICalSystemZones::named(const char* tzid) {
    if (std::strcmp(tzid, "UTC") == 0) return icaltimezone_get_utc_timezone();
    if (!SystemTimeZone::isZoneName(tzid)) return nullptr;
    ZoneMemo& zones = zoneMemo();
    std::lock_guard lock(zones.mutex);
    if (auto found = zones.byName.find(std::string_view(tzid)); found != zones.byName.end())
        return found->second ? found->second->zone : nullptr;
    std::unique_ptr<KnownZone> known;
    if (auto data = SystemTimeZone::named(tzid)) {
        if (icaltimezone* zone = namingZone(tzid)) known.reset(new KnownZone{std::move(*data), zone});
    }
    if (!known) {
        if (zones.namesNotHeld < ZoneMemo::mostNamesNotHeld) {
            ++zones.namesNotHeld;
            zones.byName.emplace(tzid, nullptr);
        }
        return nullptr;
    }
    const icaltimezone* zone = known->zone;
    zones.byZone.emplace(zone, &known->data);
    zones.byName.emplace(tzid, std::move(known));
    return zone;
}

const SystemTimeZone* ICalSystemZones::dataOf(const icaltimezone* zone) {
    if (!zone) return nullptr;
    ZoneMemo& zones = zoneMemo();
    std::lock_guard lock(zones.mutex);
    auto found = zones.byZone.find(zone);
    return found == zones.byZone.end() ? nullptr : found->second;
}

}  // namespace brimlet
