#pragma once

#include <optional>
#include <string>

#include "Platform/Audio/AudioError.h"
#include "Platform/Audio/OutputVolume.h"

namespace brimlet::testing {

// An output device in memory; raises AudioError with the given message (and
// code -1) when one is set.
class FakeOutputVolume : public OutputVolume {
public:
    float value = 0.25f;
    int writes = 0;
    std::optional<std::string> readFailure;
    std::optional<std::string> writeFailure;

    float volume() override {
        if (readFailure) throw AudioError(-1, *readFailure);
        return value;
    }
    void setVolume(float volume) override {
        if (writeFailure) throw AudioError(-1, *writeFailure);
        ++writes;
        value = volume;
    }
};

}  // namespace brimlet::testing
