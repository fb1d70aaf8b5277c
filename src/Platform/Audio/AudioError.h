#pragma once

#include <string>

#include "Platform/Foundation/DomainError.h"

namespace brimlet {

// A failure of the system's audio output: domain "AudioError", the sound
// server's status as code, and a message naming the failing step.
class AudioError : public DomainError {
public:
    AudioError(long code, std::string message) : DomainError("AudioError", code, std::move(message)) {}
};

}  // namespace brimlet
