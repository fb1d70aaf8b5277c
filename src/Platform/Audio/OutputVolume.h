#pragma once

namespace brimlet {

// The main volume of the system's default audio output device, from 0.0 to
// 1.0. Both calls block on the sound server (bounded) and raise AudioError:
// "Failed to get default output device", "Failed to get volume" or "Failed to
// set volume".
class OutputVolume {
public:
    virtual ~OutputVolume() = default;

    virtual float volume() = 0;
    virtual void setVolume(float volume) = 0;
};

}  // namespace brimlet
