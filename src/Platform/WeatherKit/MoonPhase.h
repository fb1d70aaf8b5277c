#pragma once

#include <chrono>
#include <string>

namespace brimlet {

// The moon's phase on a day, from the mean synodic month.
class MoonPhase {
public:
    // "New", "Waxing Crescent", "First Quarter", "Waxing Gibbous", "Full",
    // "Waning Gibbous", "Last Quarter" or "Waning Crescent" at a moment.
    static std::string description(std::chrono::sys_seconds moment);
};

}  // namespace brimlet
