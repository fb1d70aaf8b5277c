#pragma once

#include <chrono>
#include <mutex>

#include "Platform/Audio/OutputVolume.h"

namespace brimlet {

// The volume of the sound server's default sink (PulseAudio, or PipeWire's
// pulse server): the loudest channel's volume relative to the sink's nominal
// 100 %, so 1.0 is 100 %. Setting scales every channel alike and keeps the
// balance. Each call opens its own connection, bounded by the time-out.
// Calls from several threads take turns (the application keeps one instance):
// the sound library's connections share state it does not guard.
class PulseOutputVolume : public OutputVolume {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{5000};

    explicit PulseOutputVolume(std::chrono::milliseconds timeout = defaultTimeout) : timeout_(timeout) {}

    float volume() override;
    void setVolume(float volume) override;

private:
    std::chrono::milliseconds timeout_;
    std::mutex mutex_;
};

}  // namespace brimlet
