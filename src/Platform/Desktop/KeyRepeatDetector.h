#pragma once

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace brimlet {

// Tells a key held down, repeating, from the user's own presses. The X server
// repeats a held key as a release and a press of that key at the same server
// time; Qt flags the pair as auto-repeated only when the press is already
// queued as it reads the release, so under load a repeat reaches a widget
// unflagged. Fed every key event in the order they come (the same event twice
// changes nothing); events without a server time (made by the application
// itself) are never taken for a repeat by their time.
class KeyRepeatDetector {
public:
    // Whether `event` is part of a repeat.
    bool isRepeat(const QKeyEvent* event);

private:
    struct Release {
        int key = 0;
        std::uint64_t timestamp = 0;
    };
    std::optional<Release> lastRelease_;
};

}  // namespace brimlet
